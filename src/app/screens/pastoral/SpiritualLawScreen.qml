import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qelvora

// A confessor's weekly spiritual law: the register on one side, the chosen
// confessor's card and law on the other; kept in the register and sent on
// WhatsApp.
ScreenPage {
    id: page
    objectName: "spiritualLawScreen"

    screenState: SpiritualLawScreenState {
        id: screenState
        objectName: "spiritualLawState"
    }

    header: AppBar { title: "القانون الروحي" }

    background: Rectangle { color: Theme.pageBackground }

    // What the confessor card shows (keys as the screen state gives them).
    readonly property var card: screenState.card

    Component.onCompleted: search.forceInputFocus()

    // Where the keyboard goes on after a confessor is picked with Enter.
    function focusFirstHour() {
        const chip = hourChips.itemAt(0);
        if (chip)
            chip.forceActiveFocus();
    }

    Spinner {
        objectName: "spiritualLawLoading"
        anchors.centerIn: parent
        width: 40
        height: 40
        strokeWidth: 4
        color: Theme.primary
        visible: screenState.status === ListStatus.Loading
    }

    Label {
        objectName: "spiritualLawError"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 48)
        visible: screenState.status === ListStatus.Error
        text: screenState.errorText
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        font.pixelSize: 16
        color: Theme.red
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0
        visible: screenState.status === ListStatus.Ready

        // ---- the confessors --------------------------------------------------
        Rectangle {
            objectName: "spiritualLawConfessorPane"
            Layout.preferredWidth: 320
            Layout.fillHeight: true
            color: "white"

            Rectangle {
                // The thin border between the panes, on the pane's inner side.
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                anchors.right: parent.right
                width: 1
                color: Theme.greyBorder
            }

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 16
                anchors.rightMargin: 17
                spacing: 12

                Label {
                    text: "المعترفون"
                    font.pixelSize: 20
                    font.bold: true
                    color: Theme.textPrimary
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignLeft
                }

                CustomTextField {
                    id: search
                    objectName: "spiritualLawSearch"
                    Layout.fillWidth: true
                    label: "بحث"
                    hint: "بحث..."
                    prefixIcon: "search"
                    maxLength: TextRules.nameMax
                    onChanged: (t) => screenState.searchText = t
                }

                ListView {
                    id: list
                    objectName: "spiritualLawConfessors"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    model: screenState.confessors
                    clip: true
                    spacing: 6
                    boundsBehavior: Flickable.StopAtBounds
                    ScrollBar.vertical: ScrollBar { }
                    // This qmllint cannot see the file's ids from inside a component or a
                    // delegate, where they are in scope; it stays on everywhere else.
                    // qmllint disable unqualified
                    delegate: ConfessorTile {
                        width: list.width
                        buttonName: "lawConfessorEntry"
                        chosen: confessorId === screenState.selectedId
                        // Reached from the keyboard, a pick goes on to the hours; a click stays.
                        onPicked: (byKey) => {
                            screenState.select(confessorId);
                            if (byKey)
                                page.focusFirstHour();
                        }
                        onFocusedInside: list.positionViewAtIndex(index, ListView.Contain)
                    }
                    // qmllint enable unqualified
                }
            }
        }

        // ---- the law ---------------------------------------------------------
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ColumnLayout {
                objectName: "spiritualLawNoSelection"
                anchors.centerIn: parent
                width: Math.min(parent.width - 48, 480)
                spacing: 16
                visible: !screenState.hasSelection
                Icon {
                    Layout.alignment: Qt.AlignHCenter
                    name: "menu_book"
                    size: 110
                    color: Theme.greyLight
                }
                Label {
                    Layout.fillWidth: true
                    text: "اختر معترف لبدء إنشاء القانون الروحي"
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    font.pixelSize: 18
                    color: Theme.greyDark
                }
            }

            Flickable {
                id: lawFlick
                objectName: "spiritualLawForm"
                anchors.fill: parent
                visible: screenState.hasSelection
                contentWidth: width
                contentHeight: lawColumn.implicitHeight + 48
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar { }

                ColumnLayout {
                    id: lawColumn
                    x: 24
                    y: 24
                    width: Math.min(lawFlick.width - 48, 860)
                    spacing: 20

                    // The confessor card.
                    Card {
                        objectName: "spiritualLawCard"
                        Layout.fillWidth: true
                        implicitHeight: cardRow.implicitHeight + 40

                        RowLayout {
                            id: cardRow
                            anchors.fill: parent
                            anchors.margins: 20
                            spacing: 20

                            Rectangle {
                                Layout.preferredWidth: 84
                                Layout.preferredHeight: 84
                                Layout.alignment: Qt.AlignTop
                                radius: 42
                                gradient: Gradient {
                                    GradientStop { position: 0; color: Theme.primaryLight }
                                    GradientStop { position: 1; color: Theme.primaryDark }
                                }
                                Label {
                                    anchors.centerIn: parent
                                    text: page.card.initial ?? ""
                                    textFormat: Text.PlainText
                                    color: "white"
                                    font.pixelSize: 36
                                    font.bold: true
                                }
                            }

                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 6
                                CardLine {
                                    objectName: "spiritualLawCardName"
                                    text: page.card.name ?? ""
                                    font.pixelSize: 20
                                    font.bold: true
                                    color: Theme.textPrimary
                                }
                                CardLine { objectName: "spiritualLawCardPhone"; text: page.card.phone ?? "" }
                                CardLine { objectName: "spiritualLawCardWhatsapp"; text: page.card.whatsapp ?? "" }
                                CardLine {
                                    objectName: "spiritualLawCardBirth"
                                    text: page.card.birth ?? ""
                                    visible: text !== ""
                                }
                                CardLine { objectName: "spiritualLawCardMarital"; text: page.card.marital ?? "" }
                                CardLine {
                                    objectName: "spiritualLawCardWife"
                                    text: page.card.wife ?? ""
                                    visible: text !== ""
                                }
                            }
                        }
                    }

                    // The law. Closed while it holds nothing of this confessor's: his
                    // law could not be read (picking him again reads it again).
                    Card {
                        objectName: "spiritualLawFormCard"
                        Layout.fillWidth: true
                        implicitHeight: form.implicitHeight + 48
                        enabled: screenState.lawReady || screenState.lawLoading

                        ColumnLayout {
                            id: form
                            anchors.fill: parent
                            anchors.margins: 24
                            spacing: 18

                            Label {
                                text: "القانون الروحي"
                                font.pixelSize: 22
                                font.bold: true
                                color: Theme.primaryDeep
                                Layout.fillWidth: true
                                horizontalAlignment: Text.AlignLeft
                            }

                            Label {
                                text: "صلوات الأجبية"
                                font.pixelSize: 16
                                font.weight: Font.DemiBold
                                color: Theme.textSecondary
                                Layout.fillWidth: true
                                horizontalAlignment: Text.AlignLeft
                            }

                            Flow {
                                Layout.fillWidth: true
                                spacing: 10
                                Repeater {
                                    id: hourChips
                                    model: screenState.hours
                                    // qmllint disable unqualified
                                    delegate: HourChip {
                                        required property string modelData
                                        required property int index
                                        objectName: "hourChip_" + index
                                        text: modelData
                                        chosen: screenState.chosenHours.indexOf(modelData) >= 0
                                        onToggledByUser: screenState.setHourChosen(modelData, !chosen)
                                    }
                                    // qmllint enable unqualified
                                }
                            }

                            GridLayout {
                                Layout.fillWidth: true
                                columns: lawColumn.width > 640 ? 2 : 1
                                columnSpacing: 16
                                rowSpacing: 12

                                BoundField {
                                    objectName: "lawPsalms"
                                    target: screenState
                                    key: "psalms"
                                    label: "عدد المزامير"
                                    prefixIcon: "menu_book"
                                    maxLength: screenState.countMax
                                }
                                BoundField {
                                    objectName: "lawJesusPrayer"
                                    target: screenState
                                    key: "jesusPrayer"
                                    label: "عدد صلاة يسوع"
                                    prefixIcon: "favorite"
                                    maxLength: screenState.countMax
                                }
                                BoundField {
                                    objectName: "lawOldTestament"
                                    target: screenState
                                    key: "oldTestament"
                                    label: "العهد القديم"
                                    prefixIcon: "menu_book"
                                    maxLength: screenState.readingMax
                                }
                                BoundField {
                                    objectName: "lawNewTestament"
                                    target: screenState
                                    key: "newTestament"
                                    label: "العهد الجديد"
                                    prefixIcon: "menu_book"
                                    maxLength: screenState.readingMax
                                }
                                BoundField {
                                    objectName: "lawSpiritualBook"
                                    target: screenState
                                    key: "spiritualBook"
                                    label: "كتاب روحي"
                                    prefixIcon: "auto_stories"
                                    maxLength: screenState.readingMax
                                }
                            }

                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 0
                                LawSwitch {
                                    objectName: "lawFast"
                                    text: "صوم الأربعاء والجمعة"
                                    checked: screenState.fastWedFri
                                    onToggled: screenState.fastWedFri = checked
                                }
                                LawSwitch {
                                    objectName: "lawCommunion"
                                    text: "التناول"
                                    checked: screenState.communion
                                    onToggled: screenState.communion = checked
                                }
                                LawSwitch {
                                    objectName: "lawMeeting"
                                    text: "الاجتماع الأسبوعي"
                                    checked: screenState.weeklyMeeting
                                    onToggled: screenState.weeklyMeeting = checked
                                }
                            }

                            BoundField {
                                objectName: "lawOtherActivities"
                                target: screenState
                                key: "otherActivities"
                                label: "أنشطة أخرى"
                                prefixIcon: "notes"
                                maxLines: 4
                                maxLength: screenState.activitiesMax
                            }

                            RowLayout {
                                Layout.fillWidth: true
                                spacing: 16
                                LawButton {
                                    objectName: "lawSave"
                                    text: "حفظ القانون"
                                    iconName: "save"
                                    fill: Theme.primary
                                    busy: screenState.busy
                                    enabled: screenState.lawReady
                                    onActivated: screenState.saveLaw()
                                }
                                LawButton {
                                    objectName: "lawSend"
                                    text: "إرسال واتساب"
                                    iconName: "message"
                                    fill: Theme.green
                                    enabled: screenState.lawReady
                                    onActivated: screenState.sendLawWhatsApp()
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    component CardLine: Label {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignLeft
        font.pixelSize: 15
        color: Theme.grey
    }

    component LawSwitch: Switch {
        Layout.fillWidth: true
        font.pixelSize: 15
        Accessible.name: text
        // A reader's press flips it as a click does: Qt's own sets `checked`
        // without `toggled`, and the screen's state would never hear of it.
        Accessible.onPressAction: { toggle(); toggled(); }
        Accessible.onToggleAction: { toggle(); toggled(); }
    }

    // A selectable hour: tinted and ticked while chosen.
    component HourChip: AbstractButton {
        id: chip
        property bool chosen: false
        signal toggledByUser()

        focusPolicy: Qt.StrongFocus
        padding: 0
        implicitHeight: 38
        implicitWidth: chipRow.implicitWidth + 28
        Accessible.role: Accessible.CheckBox
        Accessible.name: text
        Accessible.checkable: true
        Accessible.checked: chosen
        Accessible.onPressAction: toggledByUser()
        Accessible.onToggleAction: toggledByUser()
        onClicked: toggledByUser()

        background: Rectangle {
            radius: height / 2
            color: chip.chosen ? Theme.primaryPale : "white"
            border.width: chip.activeFocus ? 2 : 1
            border.color: chip.chosen || chip.activeFocus ? Theme.primary : Theme.greyBorder
        }
        contentItem: Item { // qmllint disable deferred-property-id
            RowLayout {
                id: chipRow
                anchors.centerIn: parent
                spacing: 6
                Icon {
                    visible: chip.chosen
                    name: "check"
                    size: 18
                    color: Theme.primary
                }
                Label {
                    text: chip.text
                    textFormat: Text.PlainText
                    font.pixelSize: 15
                    font.weight: chip.chosen ? Font.DemiBold : Font.Normal
                    color: chip.chosen ? Theme.primaryDeep : Theme.textSecondary
                }
            }
        }
    }

    component LawButton: Button {
        id: action
        property string iconName
        property color fill: Theme.primary
        property bool busy: false
        signal activated()

        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: 52
        focusPolicy: Qt.StrongFocus
        Accessible.name: text
        Accessible.onPressAction: if (!busy) activated()
        onClicked: if (!busy) activated()

        background: Rectangle {
            radius: 10
            color: !action.enabled ? Theme.greyLight : (action.down ? Qt.darker(action.fill, 1.15) : action.fill)
            border.width: action.activeFocus ? 3 : 0
            border.color: Qt.darker(action.fill, 1.4)
        }
        contentItem: Item { // qmllint disable deferred-property-id
            RowLayout {
                anchors.centerIn: parent
                spacing: 8
                visible: !action.busy
                Icon { name: action.iconName; size: 22; color: "white" }
                Label {
                    text: action.text
                    textFormat: Text.PlainText
                    color: "white"
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                }
            }
            Spinner {
                anchors.centerIn: parent
                width: 20
                height: 20
                strokeWidth: 2
                color: "white"
                visible: action.busy
            }
        }
    }
}
