import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtTest
import Qelvora
import QelvoraTest

// The pieces the screens share: what a state asks for is carried out whoever
// holds it, a heading's title stays inside its dialog, a banner makes room for
// its picture and its lines, the floating button is announced and ringed as
// its screen wants.
Item {
    id: root
    width: 1000
    height: 700

    TestCase {
        id: tc
        name: "SharedPieces"
        when: windowShown

        Component {
            id: appFrame
            Item {
                property alias stack: stack
                width: root.width
                height: root.height
                LayoutMirroring.enabled: true
                LayoutMirroring.childrenInherit: true
                StackView {
                    id: stack
                    anchors.top: parent.top
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: bar.top
                }
                MessageBarHost { id: bar }
            }
        }

        // A page that is not a ScreenPage, with a state and a host of its own.
        Component {
            id: hostedPage
            Page {
                id: hosted
                property alias probe: probe
                property alias host: host
                property bool closable: true
                ProbeScreenState { id: probe }
                StateHost {
                    id: host
                    screenState: probe
                    page: hosted.closable ? hosted : null
                }
            }
        }

        property var frame: null

        function init() {
            TestHelper.resetAll();
            MessageBar.hide();
            frame = createTemporaryObject(appFrame, root);
            Navigator.stack = frame.stack;
            Dialogs.host = frame;
        }

        function cleanup() {
            if (Dialogs.current)
                Dialogs.current.close();
        }

        function settle() {
            tryVerify(() => !frame.stack.busy);
        }

        function openHosted(closable) {
            Navigator.push(hostedPage, { closable: closable });
            settle();
            Navigator.pushNamed("/nowhere");
            settle();
            Navigator.push(hostedPage, { closable: closable });
            settle();
            compare(Navigator.depth, 3);
            return Navigator.currentItem;
        }

        function test_aStateIsHeardThroughItsHost_data() {
            return [
                { tag: "message", closable: true,
                  ask: (s) => s.message("تم الحفظ", Theme.green, 3000),
                  check: () => { compare(MessageBar.text, "تم الحفظ"); verify(MessageBar.shown);
                                 compare(Navigator.depth, 3); } },
                { tag: "another screen", closable: true,
                  ask: (s) => s.navigate("/nowhere", {}, ScreenState.Push),
                  check: () => { compare(Navigator.depth, 4);
                                 verify(findChild(Navigator.currentItem, "unknownRouteText")); } },
                { tag: "in place of every screen", closable: true,
                  ask: (s) => s.navigate("/nowhere", {}, ScreenState.PushAndRemoveAll),
                  check: () => compare(Navigator.depth, 1) },
                { tag: "close with a page", closable: true,
                  ask: (s) => s.closeRequested(true),
                  check: () => { compare(Navigator.depth, 2);
                                 verify(findChild(Navigator.currentItem, "unknownRouteText")); } },
                { tag: "close without a page", closable: false,
                  ask: (s) => s.closeRequested(true),
                  check: () => compare(Navigator.depth, 3) },
                { tag: "information", closable: true,
                  ask: (s) => s.infoRequested("تنبيه", "نص التنبيه"),
                  check: () => { tryVerify(() => Dialogs.current && Dialogs.current.opened);
                                 compare(Dialogs.current.title, "تنبيه");
                                 compare(Dialogs.current.message, "نص التنبيه");
                                 compare(findChild(Dialogs.current, "infoDialogTitle").text, "تنبيه"); } },
            ];
        }

        function test_aStateIsHeardThroughItsHost(data) {
            const page = openHosted(data.closable);
            const serial = MessageBar.serial;
            data.ask(page.probe);
            settle();
            data.check();
            if (data.tag !== "message")
                compare(MessageBar.serial, serial, "no message beside it");
        }

        // Opened for a result by a state without a page (a flow, a dialog), the
        // screen's answer still reaches it; once the host lets go, nothing does.
        function test_theResultGoesBackToTheHostedState() {
            const page = openHosted(false);
            page.probe.openForAnswer("/nowhere", {});
            settle();
            compare(Navigator.depth, 4);
            verify(Navigator.pop(true));
            settle();
            compare(page.probe.answers, [true]);

            page.host.screenState = null;
            page.probe.openForAnswer("/nowhere", {});
            settle();
            compare(Navigator.depth, 3, "a state let go opens nothing");
            page.probe.message("لا أحد يسمع", Theme.red, 3000);
            verify(!MessageBar.shown);
        }

        Component {
            id: headingInDialog
            Dialog {
                property alias heading: heading
                width: 300
                padding: 24
                header: DialogHeading {
                    id: heading
                    padding: 24
                    bottomPadding: 0
                    iconName: "logout"
                }
                contentItem: Item { implicitHeight: 20 }
            }
        }

        readonly property string longTitle:
            "استعادة نسخة احتياطية من جميع البيانات المحفوظة على هذا الجهاز منذ أول يوم"

        // A title that fills its row wraps inside the dialog; one that keeps its
        // own width stays on one line. Either way the icon stands beside it and
        // the dialog's padding surrounds it (none below).
        function test_aHeadingKeepsItsTitleInItsRow_data() {
            return [
                { tag: "filling, long", fills: true, text: longTitle, lines: (n) => n > 1 },
                { tag: "filling, short", fills: true, text: "تنبيه", lines: (n) => n === 1 },
                { tag: "own width", fills: false, text: longTitle, lines: (n) => n === 1 },
            ];
        }

        function test_aHeadingKeepsItsTitleInItsRow(data) {
            const dialog = createTemporaryObject(headingInDialog, root, { parent: frame });
            dialog.heading.titleFills = data.fills;
            dialog.heading.text = data.text;
            dialog.open();
            tryCompare(dialog, "opened", true);
            const heading = dialog.heading;
            const title = findChild(heading, "dialogHeadingText");
            verify(data.lines(title.lineCount), "lines: " + title.lineCount);
            const icon = title.parent.children[0];
            verify(icon.visible && icon.width > 0);
            const titleBox = title.mapToItem(heading, 0, 0, title.width, title.height);
            const iconBox = icon.mapToItem(heading, 0, 0, icon.width, icon.height);
            verify(titleBox.x + titleBox.width <= iconBox.x || iconBox.x + iconBox.width <= titleBox.x,
                   "the icon and the title overlap");
            // The dialog's padding above and at the sides, none below.
            const row = title.parent;
            compare(row.mapToItem(heading, 0, 0).y, 24);
            compare(heading.height, row.height + 24);
            if (data.fills) {
                const left = Math.min(titleBox.x, iconBox.x);
                const right = Math.max(titleBox.x + titleBox.width, iconBox.x + iconBox.width);
                compare(left, 24);
                compare(right, heading.width - 24);
            }

            // Without an icon the title alone takes the row.
            heading.iconName = "";
            tryVerify(() => !icon.visible);
            if (data.fills)
                tryCompare(title, "width", heading.width - 48);
        }

        Component {
            id: banner
            PageBanner {
                width: 700
                greeting: "مرحباً بك"
                title: "القس مرقس"
                titleObjectName: "bannerTitle"
                subtitleObjectName: "bannerSubtitle"
                chipText: "2025-3-7"
                chipObjectName: "bannerChip"
                Rectangle { objectName: "bannerPicture"; implicitWidth: 88; implicitHeight: 88 }
            }
        }

        // An empty line under the name keeps its room unless the screen hides
        // it; the picture stands before the lines and the banner grows to hold
        // a taller one.
        function test_aBannerMakesRoomForWhatItShows_data() {
            return [
                { tag: "line kept", hide: false, emptyIsShorter: false },
                { tag: "line hidden when empty", hide: true, emptyIsShorter: true },
            ];
        }

        function test_aBannerMakesRoomForWhatItShows(data) {
            const b = createTemporaryObject(banner, root, { hideEmptySubtitle: data.hide,
                                                           subtitle: "كنيسة مارمرقس" });
            waitForRendering(b);
            const withLine = b.implicitHeight;
            verify(findChild(b, "bannerSubtitle").visible);
            b.subtitle = "";
            compare(findChild(b, "bannerSubtitle").visible, !data.hide);
            waitForRendering(b);
            compare(b.implicitHeight < withLine, data.emptyIsShorter);

            const picture = findChild(b, "bannerPicture");
            const title = findChild(b, "bannerTitle");
            const pictureBox = picture.mapToItem(b, 0, 0, picture.width, picture.height);
            const titleBox = title.mapToItem(b, 0, 0, title.width, title.height);
            compare(pictureBox.width, 88);
            verify(pictureBox.x + pictureBox.width <= titleBox.x || titleBox.x + titleBox.width <= pictureBox.x,
                   "the picture and the name overlap");
            picture.implicitHeight = 400;
            tryCompare(b, "implicitHeight", 400 + 48);
            compare(picture.mapToItem(b, 0, 0).y, 24);
        }

        Component {
            id: floating
            ExtendedFloatingButton { text: "اعتراف جديد" }
        }

        // Announced as its label; the keyboard's focus draws a ring only on a
        // screen that asks for one, and never a mouse press.
        function test_theFloatingButtonIsRingedOnlyWhereAsked_data() {
            return [
                { tag: "ring", focusRing: true, ring: 2 },
                { tag: "no ring", focusRing: false, ring: 0 },
            ];
        }

        function test_theFloatingButtonIsRingedOnlyWhereAsked(data) {
            const b = createTemporaryObject(floating, frame, { focusRing: data.focusRing });
            TestHelper.setAccessibilityActive(true);
            try {
                compare(TestHelper.accessibleOf(b).name, "اعتراف جديد");
            } finally {
                TestHelper.setAccessibilityActive(false);
            }
            // At the end corner: the left one, right to left.
            compare(b.x, 24);
            compare(b.y + b.height, frame.height - 24);
            b.forceActiveFocus(Qt.TabFocusReason);
            verify(b.visualFocus);
            compare(b.background.border.width, data.ring);
            b.focus = false;
            mouseClick(b);
            compare(b.background.border.width, 0);
        }
    }
}
