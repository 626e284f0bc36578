import QtQuick
import QtQuick.Controls
import Qelvora

// The page of one screen. It carries out what the screen's state asks for (a
// message bar, another screen, closing with a result), so a view only lays out
// its controls:
//
//     ScreenPage {
//         screenState: SomeScreenState { id: screenState }
//         ...
//     }
Page {
    id: page

    // The screen's state; null for a page without one.
    property ScreenState screenState: null

    // A screen reader announces the page by the title of its bar (a page
    // without one sets its heading as its title).
    title: (page.header as AppBar)?.title ?? ""
    Accessible.name: title

    // Set once the page's first frame is on its way to the screen. A screen with
    // many parts (a chart's bars, a month's days) makes them only then: the tap
    // shows the page at once, and the parts are made while that frame is drawn.
    readonly property bool framed: _framed
    property bool _framed: false
    Connections {
        target: page.Window.window
        enabled: !page._framed
        // Emitted as a frame is prepared; the timer runs once it is handed over.
        function onAfterAnimating() { framing.start(); }
    }
    Timer {
        id: framing
        interval: 0
        onTriggered: page._framed = true
    }
    // A page that is never drawn (no window) still makes its parts.
    Timer {
        interval: 250
        running: !page._framed
        onTriggered: page._framed = true
    }

    StateHost {
        screenState: page.screenState
        page: page
    }

    // Off the stack (closed, replaced or cleared): answers to its requests are
    // dropped from now on, even before the page is destroyed.
    StackView.onRemoved: {
        Dialogs.dismissFor(page);
        if (page.screenState)
            page.screenState.screenClosed();
    }
}
