pragma Singleton
import QtQuick
import QtQuick.Controls
import Qelvora

// The one navigation stack of the window: screens are opened by route name
// (AppRoutes), on top, in place of the top one, or in place of all; a screen
// closes with a result that the screen which opened it receives through its
// callback, as long as that screen is still on the stack.
QtObject {
    id: nav

    property StackView stack: null
    readonly property int depth: stack ? stack.depth : 0
    readonly property Item currentItem: stack ? stack.currentItem : null

    property var _waiters: []

    function _onStack(item) {
        return stack.find(function(candidate) { return candidate === item; },
                          StackView.DontLoad) !== null;
    }

    function _settle(item, result) {
        for (let i = 0; i < _waiters.length; ++i) {
            if (_waiters[i].item === item) {
                const waiter = _waiters[i];
                _waiters.splice(i, 1);
                if (!waiter.opener || _onStack(waiter.opener))
                    waiter.callback(result);
                return;
            }
        }
    }

    // Opens `page` (a URL or a Component) on top; `onResult(result)` runs when it
    // closes.
    function push(page, properties, onResult) {
        const opener = stack.currentItem;
        const item = stack.push(page, properties || {});
        if (item && onResult)
            _waiters.push({ item: item, opener: opener, callback: onResult });
        return item;
    }

    function pushNamed(name, args, onResult) {
        const r = AppRoutes.route(name, args || {});
        return push(r.url, r.properties, onResult);
    }

    // Opens `page` in place of the current screen, which closes without a result.
    function pushReplacement(page, properties) {
        const old = stack.currentItem;
        const item = stack.replace(page, properties || {});
        _settle(old, undefined);
        return item;
    }

    function pushReplacementNamed(name, args) {
        const r = AppRoutes.route(name, args || {});
        return pushReplacement(r.url, r.properties);
    }

    // Opens `page` in place of every screen: back cannot return to any of them.
    function pushAndRemoveAll(page, properties) {
        _waiters = [];
        return stack.replace(null, page, properties || {});
    }

    function pushNamedAndRemoveAll(name, args) {
        const r = AppRoutes.route(name, args || {});
        return pushAndRemoveAll(r.url, r.properties);
    }

    // Carries out a screen state's navigation request (ScreenPage). Only a
    // screen opened on top can answer.
    function go(route, args, mode, onResult) {
        if (mode === ScreenState.PushReplacement)
            return pushReplacementNamed(route, args);
        if (mode === ScreenState.PushAndRemoveAll)
            return pushNamedAndRemoveAll(route, args);
        return pushNamed(route, args, onResult);
    }

    // Closes the top screen with `result`; the first screen is never closed.
    function pop(result) {
        if (!stack || stack.depth <= 1)
            return false;
        const item = stack.currentItem;
        stack.pop();
        _settle(item, result);
        return true;
    }

    // Closes `item` if it is the top screen (a screen closing itself).
    function close(item, result) {
        if (stack && stack.currentItem === item)
            return pop(result);
        return false;
    }
}
