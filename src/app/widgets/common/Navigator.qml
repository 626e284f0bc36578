pragma Singleton
import QtQuick
import QtQuick.Controls
import Qelvora

// The one navigation stack of the window: push, replace, clear, and pop with a
// result that the pushing screen receives through its callback.
QtObject {
    id: nav

    property StackView stack: null
    readonly property int depth: stack ? stack.depth : 0
    readonly property Item currentItem: stack ? stack.currentItem : null

    property var _waiters: []

    function _settle(item, result) {
        for (let i = 0; i < _waiters.length; ++i) {
            if (_waiters[i].item === item) {
                const callback = _waiters[i].callback;
                _waiters.splice(i, 1);
                callback(result);
                return;
            }
        }
    }

    // Opens `url` on top; `onResult(result)` runs when that screen closes.
    function push(url, properties, onResult) {
        const item = stack.push(url, properties || {});
        if (item && onResult)
            _waiters.push({ item: item, callback: onResult });
        return item;
    }

    function pushNamed(name, onResult) {
        const r = AppRoutes.route(name);
        return push(r.url, r.properties, onResult);
    }

    // Opens `url` in place of the current screen, which closes without a result.
    function pushReplacement(url, properties) {
        const old = stack.currentItem;
        const item = stack.replace(url, properties || {});
        _settle(old, undefined);
        return item;
    }

    function pushReplacementNamed(name) {
        const r = AppRoutes.route(name);
        return pushReplacement(r.url, r.properties);
    }

    // Opens `url` in place of every screen: back cannot return to any of them.
    function pushAndRemoveAll(url, properties) {
        _waiters = [];
        return stack.replace(null, url, properties || {});
    }

    function pushNamedAndRemoveAll(name) {
        const r = AppRoutes.route(name);
        return pushAndRemoveAll(r.url, r.properties);
    }

    // Follows a screen state's `navigate` signal.
    function go(route, mode) {
        if (mode === ScreenState.Replace)
            return pushReplacementNamed(route);
        if (mode === ScreenState.ReplaceAll)
            return pushNamedAndRemoveAll(route);
        return pushNamed(route);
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
