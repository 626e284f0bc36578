import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qelvora

// The application's labelled text input: the label above, the input below with a
// prefix icon, an optional control at its end, and colours that follow the focus.
// With `maxLines` above 1 it starts one line high and grows with its text up to
// that many lines; an obscured input is always one line.
ColumnLayout {
    id: root

    property string label
    property string hint
    property string prefixIcon
    property bool obscure: false
    // "text", "email", "phone" or "number"
    property string keyboardType: "text"
    // "next" moves the focus on with Enter; "done" keeps it there.
    property string inputAction: "next"
    property int maxLines: 1
    // Items shown at the input's end (for example an eye button).
    default property alias suffix: suffixHolder.data
    property bool hasError: false
    // Shown, selectable and read by screen readers, but not editable.
    property bool readOnly: false
    // The longest text the field keeps (0: no limit). What is over it, typed or
    // pasted, is refused whole with a message under the field, never cut.
    property int maxLength: 0
    // Why the latest change was refused; empty otherwise.
    property string limitMessage: ""

    property string text: ""
    // The loaded input (a line or an area) is only a QObject to qmllint.
    readonly property bool focused: loader.item ? loader.item.inputFocused : false // qmllint disable type
    readonly property Item input: loader.item // qmllint disable type
    readonly property bool multiLine: maxLines > 1 && !obscure

    // Every change of the text, with the new text.
    signal changed(string text)
    // Enter in a one-line input whose action is "done" (a form may submit on it).
    signal submitted()

    spacing: 8
    Layout.fillWidth: true

    // Every change of the input passes here: a one-line field drops control
    // characters and line breaks, a longer one keeps its line breaks; a password
    // is kept as typed. A text over the limit is refused and the input goes back
    // to the last text kept.
    // The loaded input is only a QObject to qmllint.
    // qmllint disable type
    function take(typed) {
        const input = loader.item;
        const clean = root.obscure ? typed
                    : (root.multiLine ? TextRules.cleanLines(typed) : TextRules.cleanLine(typed));
        if (root.maxLength > 0 && clean.length > root.maxLength) {
            // Going back passes here again (and clears the message): say why after.
            if (input && input.text !== root.text)
                input.text = root.text;
            root.limitMessage = TextRules.tooLongMessage(root.label, root.maxLength);
            return;
        }
        root.limitMessage = "";
        if (input && input.text !== clean)
            input.text = clean;
        root.text = clean;
    }
    // qmllint enable type

    function forceInputFocus() { if (loader.item) loader.item.focusInput(); } // qmllint disable type

    onTextChanged: {
        if (loader.item && loader.item.text !== text) // qmllint disable type
            loader.item.text = text; // qmllint disable type
        changed(text);
    }

    readonly property int hints: {
        let h = obscure ? (Qt.ImhHiddenText | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText) : Qt.ImhNone;
        if (keyboardType === "email")
            h |= Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase;
        else if (keyboardType === "phone")
            h |= Qt.ImhDialableCharactersOnly;
        else if (keyboardType === "number")
            h |= Qt.ImhFormattedNumbersOnly;
        return h;
    }

    Label {
        objectName: "fieldLabel"
        textFormat: Text.PlainText
        Layout.fillWidth: true
        text: root.label
        horizontalAlignment: Text.AlignLeft
        font.pixelSize: 14
        font.weight: Font.DemiBold
        color: root.focused ? Theme.primary : Theme.grey
    }

    Rectangle {
        id: box
        objectName: "fieldBox"
        Layout.fillWidth: true
        implicitHeight: Math.max(48, (loader.item ? loader.item.implicitHeight : 24) + 24) // qmllint disable type
        radius: 8
        color: root.focused ? Theme.primaryPale : Theme.greyFill
        border.width: root.focused ? 2 : 1
        border.color: root.hasError ? Theme.red : (root.focused ? Theme.primary : Theme.greyBorder)

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            anchors.topMargin: 12
            anchors.bottomMargin: 12
            spacing: 12

            Icon {
                objectName: "fieldIcon"
                visible: root.prefixIcon !== ""
                name: root.prefixIcon
                size: 22
                color: root.focused ? Theme.primary : Theme.greyLight
                Layout.alignment: root.multiLine ? Qt.AlignTop : Qt.AlignVCenter
            }

            Loader {
                id: loader
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                Layout.preferredHeight: item ? item.implicitHeight : 24 // qmllint disable type
                sourceComponent: root.multiLine ? areaComponent : lineComponent
                onLoaded: item.text = root.text
            }

            Item {
                id: suffixHolder
                visible: children.length > 0
                implicitWidth: childrenRect.width
                implicitHeight: childrenRect.height
                Layout.alignment: Qt.AlignVCenter
            }
        }
    }

    // The refusal of a text over the limit, and the count against the limit
    // while the field is in use or nearly full.
    RowLayout {
        Layout.fillWidth: true
        // From the conditions, not the children: a child of a hidden row is hidden.
        visible: root.limitMessage !== "" || counter.shown
        spacing: 8
        Label {
            id: limitNote
            objectName: "fieldLimitMessage"
            Layout.fillWidth: true
            visible: root.limitMessage !== ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            text: root.limitMessage
            color: Theme.red
            font.pixelSize: 13
        }
        Item { Layout.fillWidth: true; visible: root.limitMessage === "" }
        Label {
            id: counter
            objectName: "fieldCounter"
            readonly property bool shown: root.maxLength > 0
                     && (root.focused || root.limitMessage !== "" || root.text.length >= root.maxLength * 0.8)
            visible: shown
            textFormat: Text.PlainText
            // Digits and the slash read left to right in either direction.
            text: "\u2066" + root.text.length + " / " + root.maxLength + "\u2069"
            color: root.limitMessage !== "" ? Theme.red : Theme.greyDark
            font.pixelSize: 12
        }
    }

    // This qmllint cannot see the file's ids from inside a component or a
    // delegate, where they are in scope; it stays on everywhere else.
    // qmllint disable unqualified
    Component {
        id: lineComponent
        TextField {
            objectName: "fieldInput"
            readonly property bool inputFocused: activeFocus
            function focusInput() { forceActiveFocus(); }
            padding: 0
            topPadding: 0
            bottomPadding: 0
            leftPadding: 0
            rightPadding: 0
            background: null
            font.pixelSize: 15
            color: Theme.textPrimary
            selectByMouse: true
            readOnly: root.readOnly
            horizontalAlignment: Text.AlignLeft
            echoMode: root.obscure ? TextInput.Password : TextInput.Normal
            placeholderText: root.hint
            placeholderTextColor: Theme.greyLight
            inputMethodHints: root.hints
            Accessible.name: root.label
            // Qt hides the name of an object marked as a password edit, and the
            // control sets that mark from its echo mode (again whenever a screen
            // reader connects), so a reader would announce only "password text".
            // The mark is taken off: the field is still reported as a password
            // text (that comes from the echo mode itself) and keeps its label.
            Accessible.onPasswordEditChanged: if (Accessible.passwordEdit) Accessible.passwordEdit = false
            onTextChanged: root.take(text)
            onAccepted: {
                if (root.inputAction === "next")
                    nextItemInFocusChain(true).forceActiveFocus();
                else
                    root.submitted();
            }
        }
    }
    // qmllint enable unqualified

    // qmllint disable unqualified
    Component {
        id: areaComponent
        // Grows from one line to maxLines, then scrolls.
        Flickable {
            id: flick
            property alias text: area.text
            readonly property bool inputFocused: area.activeFocus
            readonly property real lineHeight: metrics.height
            function focusInput() { area.forceActiveFocus(); }

            implicitHeight: Math.min(Math.max(area.contentHeight, lineHeight), lineHeight * root.maxLines)
            contentWidth: width
            contentHeight: area.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            FontMetrics { id: metrics; font.pixelSize: 15 }

            TextArea.flickable: TextArea {
                id: area
                objectName: "fieldInput"
                padding: 0
                topPadding: 0
                bottomPadding: 0
                leftPadding: 0
                rightPadding: 0
                background: null
                font.pixelSize: 15
                color: Theme.textPrimary
                wrapMode: TextEdit.Wrap
                selectByMouse: true
                readOnly: root.readOnly
                horizontalAlignment: Text.AlignLeft
                placeholderText: root.hint
                placeholderTextColor: Theme.greyLight
                inputMethodHints: root.hints
                Accessible.name: root.label
                onTextChanged: root.take(text)
                Keys.onTabPressed: (event) => { nextItemInFocusChain(true).forceActiveFocus(); event.accepted = true; }
                Keys.onBacktabPressed: (event) => { nextItemInFocusChain(false).forceActiveFocus(); event.accepted = true; }
            }
        }
    }
    // qmllint enable unqualified
}
