import QtQuick
import Qelvora

// Carries out what a screen state asks for: a message bar, another screen (its
// result handed back to the state), closing the page, an information dialog.
// ScreenPage holds one for its state; a flow or a dialog with a state of its
// own, and no page, holds another.
QtObject {
    id: host

    property ScreenState screenState: null
    // The page that closeRequested closes; without one the request goes unheard.
    property Item page: null

    readonly property Connections wiring: Connections {
        target: host.screenState

        function onMessage(text, color, durationMs) {
            MessageBar.show(text, color, durationMs);
        }

        function onNavigationRequested(route, args, mode, requestId) {
            const owner = host.screenState;
            const onResult = requestId > 0
                ? function(result) { owner.deliverResult(requestId, result); }
                : null;
            Navigator.go(route, args, mode, onResult);
        }

        function onCloseRequested(result) {
            if (host.page)
                Navigator.close(host.page, result);
        }

        function onInfoRequested(title, text) {
            Dialogs.info(title, text, null);
        }
    }
}
