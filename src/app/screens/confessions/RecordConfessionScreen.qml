import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qelvora

// Records a confession of a confessor on a day, or edits one (`confession`).
// Closes with true after a save; "إلغاء" and the back action close it without one.
ScreenPage {
    id: page
    objectName: "recordConfessionScreen"

    // The day, YYYY-MM-DD.
    property string date: ""
    // The confessor picked in the step before (a new confession); 0 for none.
    property double confessorId: 0
    // The Confession to edit; null for a new one.
    property var confession: null

    screenState: RecordConfessionScreenState {
        id: screenState
        objectName: "recordConfessionState"
        date: page.date
        confessorId: page.confessorId
        confession: page.confession
        onBookingRefused: (message) => bookingDialog.show(message)
    }

    header: AppBar { title: screenState.title }

    background: Rectangle { color: Theme.pageBackground }

    function pickTime() {
        Dialogs.pickTime({ initialHour: screenState.hour, initialMinute: screenState.minute }, function(t) {
            if (t)
                screenState.setTime(t.hour, t.minute);
        });
    }

    // Keyboard users: the control that takes the focus is scrolled into view.
    Connections {
        target: page.Window.window
        function onActiveFocusItemChanged() {
            const item = page.Window.window ? page.Window.window.activeFocusItem : null;
            if (!item || !page.visible)
                return;
            const flick = scroller.contentItem as Flickable;
            if (!flick)
                return;
            let up = item;
            while (up && up !== form)
                up = up.parent;
            if (!up)
                return;
            const top = item.mapToItem(form, 0, 0).y;
            const bottom = top + item.height;
            const margin = 16;
            if (top - margin < flick.contentY)
                flick.contentY = Math.max(0, top - margin);
            else if (bottom + margin > flick.contentY + flick.height)
                flick.contentY = Math.min(flick.contentHeight - flick.height, bottom + margin - flick.height);
        }
    }

    component SectionTitle: Label {
        Layout.fillWidth: true
        font.pixelSize: 16
        font.bold: true
        color: Theme.textPrimary
        horizontalAlignment: Text.AlignLeft
    }

    // A white card holding one part of the form.
    component FormCard: Pane {
        id: formCard
        default property alias content: cardColumn.data
        property string title
        Layout.fillWidth: true
        padding: 16
        background: Card { radius: 12 }
        contentItem: ColumnLayout { // qmllint disable deferred-property-id
            id: cardColumn
            spacing: 12
            SectionTitle { text: formCard.title; visible: text !== "" }
        }
    }

    // A coloured line with an icon: the booking status, the alerts.
    component AlertBox: Rectangle {
        id: alertBox
        property color tint: Theme.grey
        property string iconName
        property string text
        property string detail
        Layout.fillWidth: true
        implicitHeight: alertRow.implicitHeight + 24
        radius: 10
        color: Qt.rgba(tint.r, tint.g, tint.b, 0.1)
        border.color: Qt.rgba(tint.r, tint.g, tint.b, 0.5)
        Accessible.role: Accessible.StaticText
        Accessible.name: detail !== "" ? text + "\n" + detail : text
        RowLayout {
            id: alertRow
            anchors.fill: parent
            anchors.margins: 12
            spacing: 12
            Icon { name: alertBox.iconName; color: alertBox.tint; size: 24; Layout.alignment: Qt.AlignTop }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Label {
                    objectName: "alertText"
                    Layout.fillWidth: true
                    text: alertBox.text
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: alertBox.tint
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    horizontalAlignment: Text.AlignLeft
                }
                Label {
                    objectName: "alertDetail"
                    Layout.fillWidth: true
                    visible: text !== ""
                    text: alertBox.detail
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: alertBox.tint
                    font.pixelSize: 14
                    horizontalAlignment: Text.AlignLeft
                }
            }
        }
    }

    // A drop-down in the look of the text fields, with its label above.
    component CodeBox: ColumnLayout {
        id: codeBox
        property string label
        property var options: []
        property string value
        signal chosen(string code)
        Layout.fillWidth: true
        spacing: 8
        Label {
            Layout.fillWidth: true
            text: codeBox.label
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: combo.activeFocus ? Theme.primary : Theme.grey
            horizontalAlignment: Text.AlignLeft
        }
        FieldComboBox {
            id: combo
            objectName: "codeCombo"
            Layout.fillWidth: true
            model: codeBox.options
            textRole: "text"
            valueRole: "value"
            currentIndex: count > 0 ? indexOfValue(codeBox.value) : -1
            Accessible.name: codeBox.label
            onActivated: codeBox.chosen(currentValue)
        }
    }

    ScrollView {
        id: scroller
        objectName: "recordConfessionScroller"
        anchors.fill: parent
        contentWidth: availableWidth
        clip: true

        ColumnLayout {
            id: form
            width: Math.min(scroller.availableWidth - 32, 720)
            x: (scroller.availableWidth - width) / 2
            spacing: 16

            Item { implicitHeight: 4 }

            // ---- the confessor ------------------------------------------------
            Spinner {
                objectName: "pickerLoading"
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 36
                implicitHeight: 36
                strokeWidth: 4
                color: Theme.primary
                visible: screenState.pickerStatus === ListStatus.Loading
            }
            Label {
                objectName: "pickerError"
                Layout.fillWidth: true
                visible: screenState.pickerStatus === ListStatus.Error
                text: "خطأ: " + screenState.pickerError
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.red
                horizontalAlignment: Text.AlignLeft
            }
            AlertBox {
                objectName: "pickerEmpty"
                visible: screenState.pickerStatus === ListStatus.Empty
                tint: Theme.orange
                iconName: "warning"
                text: "لا يوجد معترفين حالياً"
            }
            FormCard {
                objectName: "pickerCard"
                visible: screenState.pickerStatus === ListStatus.Ready
                CustomTextField {
                    objectName: "pickerSearch"
                    label: "بحث"
                    hint: "ابحث بالاسم أو رقم الهاتف"
                    // What is searched for is a name (or a number, shorter still).
                    maxLength: TextRules.nameMax
                    prefixIcon: "search"
                    onChanged: (t) => screenState.searchText = t
                }
                ListView {
                    id: pickerList
                    objectName: "pickerList"
                    Layout.fillWidth: true
                    Layout.preferredHeight: Math.min(contentHeight, 320)
                    model: screenState.confessors
                    clip: true
                    spacing: 8
                    boundsBehavior: Flickable.StopAtBounds
                    ScrollBar.vertical: ScrollBar { }
                    // The list is one stop of Tab, on its current row; the arrows
                    // move through the rows and a row is pressed like any button.
                    activeFocusOnTab: true
                    keyNavigationEnabled: true
                    highlightFollowsCurrentItem: false
                    currentIndex: 0
                    Accessible.role: Accessible.List
                    Accessible.name: "ابحث بالاسم أو رقم الهاتف"
                    // qmllint disable unqualified
                    delegate: ConfessorTile {
                        width: ListView.view.width
                        buttonName: "pickerTile"
                        buttonFocusPolicy: Qt.NoFocus
                        focus: ListView.isCurrentItem
                        chosen: screenState.confessorId === confessorId
                        onPicked: {
                            pickerList.currentIndex = index;
                            screenState.pickConfessor(confessorId);
                        }
                    }
                    // qmllint enable unqualified
                    onCurrentIndexChanged: positionViewAtIndex(currentIndex, ListView.Contain)
                }
            }

            // ---- what the priest should know -----------------------------------
            AlertBox {
                objectName: "bookingStatus"
                visible: screenState.hasBookingResult
                readonly property string type: screenState.bookingType
                text: screenState.bookingMessage
                tint: type === "allowed" ? Theme.green
                    : type === "pending" ? Theme.orange
                    : type === "cooldown" ? Theme.red
                    : type === "missed_allowed" ? Theme.blue : Theme.grey
                iconName: type === "allowed" ? "check_circle"
                    : type === "pending" ? "schedule"
                    : type === "cooldown" ? "block"
                    : type === "missed_allowed" ? "info" : "info_outline"
            }
            AlertBox {
                objectName: "conflictAlert"
                visible: screenState.hasConflict
                tint: Theme.red
                iconName: "schedule"
                text: "يوجد تضارب في الموعد"
                detail: "أول وقت متاح: " + screenState.nextAvailable
            }
            Rectangle {
                id: lateBadge
                objectName: "lateBadge"
                readonly property color tint: screenState.lateLevel === 3 ? Theme.red
                    : screenState.lateLevel === 2 ? Theme.deepOrange : Theme.orange
                visible: screenState.lateLevel > 0
                Layout.alignment: Qt.AlignLeft
                implicitWidth: lateRow.implicitWidth + 24
                implicitHeight: lateRow.implicitHeight + 12
                radius: height / 2
                color: Qt.rgba(tint.r, tint.g, tint.b, 0.12)
                border.color: tint
                Accessible.role: Accessible.StaticText
                Accessible.name: screenState.lateText
                RowLayout {
                    id: lateRow
                    anchors.centerIn: parent
                    spacing: 6
                    Icon { name: "whatshot"; size: 18; color: lateBadge.tint }
                    Label {
                        objectName: "lateBadgeText"
                        text: screenState.lateText
                        textFormat: Text.PlainText
                        color: lateBadge.tint
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                    }
                }
            }
            AlertBox {
                objectName: "visitAlert"
                visible: screenState.needsVisit
                tint: Theme.red
                iconName: "warning"
                text: screenState.visitText
            }

            // ---- when ------------------------------------------------------------
            FormCard {
                title: "موعد الاعتراف"
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    Rectangle {
                        objectName: "dateBox"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        implicitHeight: 48
                        radius: 8
                        color: Theme.greyFill
                        border.color: Theme.greyBorder
                        Accessible.role: Accessible.StaticText
                        Accessible.name: screenState.date
                        RowLayout {
                            anchors.fill: parent
                            anchors.leftMargin: 12
                            anchors.rightMargin: 12
                            spacing: 10
                            Icon { name: "calendar_today"; size: 20; color: Theme.primary }
                            Label {
                                objectName: "dateText"
                                Layout.fillWidth: true
                                text: screenState.date
                                font.pixelSize: 15
                                horizontalAlignment: Text.AlignLeft
                            }
                        }
                    }
                    AbstractButton {
                        id: timeBox
                        objectName: "timeBox"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        implicitHeight: 48
                        focusPolicy: Qt.StrongFocus
                        Accessible.role: Accessible.Button
                        Accessible.name: screenState.timeText
                        Accessible.onPressAction: page.pickTime()
                        onClicked: page.pickTime()
                        background: Rectangle {
                            radius: 8
                            color: timeBox.down ? Theme.primaryPale : "white"
                            border.width: timeBox.activeFocus ? 2 : 1
                            border.color: timeBox.activeFocus ? Theme.primary : Theme.greyBorder
                        }
                        contentItem: RowLayout { // qmllint disable deferred-property-id
                            spacing: 10
                            Item { implicitWidth: 2 }
                            Icon { name: "schedule"; size: 20; color: Theme.primary }
                            Label {
                                objectName: "timeText"
                                Layout.fillWidth: true
                                text: screenState.timeText
                                font.pixelSize: 15
                                horizontalAlignment: Text.AlignLeft
                            }
                        }
                    }
                }
            }

            FormCard {
                title: "حالة الاعتراف"
                CodeBox {
                    objectName: "statusBox"
                    label: "الحالة"
                    options: screenState.statusOptions
                    value: screenState.status
                    onChosen: (code) => screenState.status = code
                }
            }

            FormCard {
                title: "الحالة الروحية"
                CodeBox {
                    objectName: "spiritualStateBox"
                    label: "الحالة الروحية"
                    options: screenState.spiritualStateOptions
                    value: screenState.spiritualState
                    onChosen: (code) => screenState.spiritualState = code
                }
            }

            FormCard {
                title: "مدة الاعتراف"
                BoundField {
                    objectName: "durationField"
                    target: screenState
                    key: "duration"
                    label: "بالدقائق"
                    hint: "30"
                    prefixIcon: "timer"
                    keyboardType: "number"
                }
            }

            FormCard {
                title: "ملاحظات سريعة"
                Flow {
                    objectName: "quickNotes"
                    Layout.fillWidth: true
                    spacing: 8
                    Repeater {
                        model: screenState.quickNotes
                        // qmllint disable unqualified
                        delegate: AbstractButton {
                            id: chip
                            objectName: "quickNote"
                            required property string modelData
                            readonly property bool selected: screenState.selectedQuickNotes.indexOf(modelData) >= 0
                            text: modelData
                            checkable: false
                            focusPolicy: Qt.StrongFocus
                            padding: 8
                            leftPadding: 14
                            rightPadding: 14
                            Accessible.role: Accessible.CheckBox
                            Accessible.checkable: true
                            Accessible.checked: selected
                            Accessible.name: modelData
                            Accessible.onPressAction: screenState.toggleQuickNote(modelData)
                            Accessible.onToggleAction: screenState.toggleQuickNote(modelData)
                            onClicked: screenState.toggleQuickNote(modelData)
                            background: Rectangle {
                                radius: height / 2
                                color: chip.selected ? Theme.primary : Theme.greyBorder
                                border.width: chip.activeFocus ? 2 : 0
                                border.color: chip.selected ? Theme.primaryDeep : Theme.primary
                            }
                            contentItem: Label { // qmllint disable deferred-property-id
                                text: chip.text
                                textFormat: Text.PlainText
                                color: chip.selected ? "white" : Theme.textPrimary
                                font.pixelSize: 14
                            }
                        }
                        // qmllint enable unqualified
                    }
                }
                SectionTitle { text: "ملاحظات الاعتراف" }
                BoundField {
                    objectName: "notesField"
                    target: screenState
                    key: "notes"
                    maxLength: TextRules.notesMax
                    label: "الملاحظات"
                    prefixIcon: "notes"
                    maxLines: 4
                }
            }

            FormCard {
                title: "النصائح والوصايا"
                BoundField {
                    objectName: "adviceField"
                    target: screenState
                    key: "advice"
                    maxLength: TextRules.notesMax
                    label: "النصائح"
                    prefixIcon: "lightbulb"
                    maxLines: 4
                }
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 8
                spacing: 16
                CustomButton {
                    objectName: "recordCancel"
                    Layout.preferredWidth: 1
                    text: "إلغاء"
                    outlined: true
                    Accessible.name: "إلغاء"
                    onActivated: screenState.cancel()
                }
                CustomButton {
                    objectName: "recordSave"
                    Layout.preferredWidth: 1
                    text: screenState.saveText
                    loading: screenState.saving
                    Accessible.name: screenState.saveText
                    onActivated: screenState.saveConfession()
                }
            }

            Item { implicitHeight: 24 }
        }
    }

    // "تنبيه الحجز": why a save was refused.
    Dialog {
        id: bookingDialog
        objectName: "bookingDialog"
        property string message
        function show(text) {
            message = text;
            open();
        }
        modal: true
        anchors.centerIn: Overlay.overlay
        width: Math.min(420, page.width - 48)
        padding: 24
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        background: Rectangle { radius: 20; color: "white" }
        onOpened: okButton.forceActiveFocus()
        contentItem: ColumnLayout { // qmllint disable deferred-property-id
            spacing: 16
            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 64
                implicitHeight: 64
                radius: 32
                color: Theme.amberPale
                Icon { anchors.centerIn: parent; name: "warning"; size: 36; color: Theme.orange }
            }
            Label {
                objectName: "bookingDialogTitle"
                Layout.fillWidth: true
                text: "تنبيه الحجز"
                font.pixelSize: 20
                font.bold: true
                horizontalAlignment: Text.AlignHCenter
            }
            Label {
                objectName: "bookingDialogText"
                Layout.fillWidth: true
                text: bookingDialog.message
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 15
                color: Theme.textSecondary
                horizontalAlignment: Text.AlignHCenter
            }
            CustomButton {
                id: okButton
                objectName: "bookingDialogOk"
                text: "حسنًا"
                Accessible.name: "حسنًا"
                onActivated: bookingDialog.close()
            }
        }
    }
}
