import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qelvora

// Adds a confessor, or edits the one given in `confessor`. Closes with true after
// a save; "إلغاء" and the back action close it without a result.
ScreenPage {
    id: page
    objectName: "confessorFormScreen"

    // The Confessor to edit; null to add a new one.
    property var confessor: null

    screenState: ConfessorFormScreenState {
        id: screenState
        objectName: "confessorFormState"
        confessor: page.confessor
    }

    header: AppBar { title: screenState.title }

    background: Rectangle { color: Theme.greyFill }

    function pickBirthDate() {
        Dialogs.pickDate(screenState.birthDatePickerOptions(), function(day) {
            if (day)
                screenState.setBirthDate(day.year, day.month, day.day);
        });
    }

    function pickJoinedDate() {
        Dialogs.pickDate(screenState.joinedDatePickerOptions(), function(day) {
            if (day)
                screenState.setJoinedDate(day.year, day.month, day.day);
        });
    }

    component SectionHeading: Label {
        Layout.fillWidth: true
        Layout.topMargin: 12
        font.pixelSize: 17
        font.bold: true
        color: Theme.textPrimary
        horizontalAlignment: Text.AlignLeft
    }

    ScrollView {
        id: scroller
        objectName: "confessorFormScroller"
        anchors.fill: parent
        contentWidth: availableWidth
        clip: true

        ColumnLayout {
            id: form
            width: Math.min(scroller.availableWidth - 48, 720)
            x: (scroller.availableWidth - width) / 2
            spacing: 16

            Item { implicitHeight: 8 }

            SectionHeading { text: "البيانات الشخصية" }
            BoundField {
                objectName: "confessorFullName"
                target: screenState
                key: "fullName"
                maxLength: TextRules.nameMax
                label: "الاسم الكامل"
                prefixIcon: "person"
            }
            BoundField {
                objectName: "confessorAge"
                target: screenState
                key: "age"
                maxLength: TextRules.ageMax
                label: "السن"
                keyboardType: "number"
                prefixIcon: "cake"
            }
            AbstractButton {
                id: birthCard
                objectName: "confessorBirthDateCard"
                Layout.fillWidth: true
                implicitHeight: 72
                Accessible.role: Accessible.Button
                Accessible.name: "تاريخ الميلاد"
                Accessible.onPressAction: page.pickBirthDate()
                onClicked: page.pickBirthDate()
                background: Card {
                    radius: 12
                    color: birthCard.down ? Theme.pinkPale : "white"
                    border.color: Theme.greyBorder
                    shadowOpacity: 0.06
                }
                contentItem: RowLayout {
                    spacing: 16
                    Item { implicitWidth: 4 }
                    Icon { name: "cake"; color: Theme.pink; size: 26 }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        Label {
                            Layout.fillWidth: true
                            text: "تاريخ الميلاد"
                            color: Theme.pink
                            font.bold: true
                            font.pixelSize: 15
                            horizontalAlignment: Text.AlignLeft
                        }
                        Label {
                            objectName: "confessorBirthDateText"
                            Layout.fillWidth: true
                            text: screenState.hasBirthDate ? screenState.birthDateText : "اختر تاريخ الميلاد"
                            color: Theme.grey
                            font.pixelSize: 14
                            horizontalAlignment: Text.AlignLeft
                        }
                    }
                    // Points the reading way: to the left in Arabic.
                    Icon { name: "arrow_back"; color: Theme.greyDark; size: 22 }
                    Item { implicitWidth: 4 }
                }
            }

            SectionHeading { text: "بيانات الاتصال" }
            BoundField {
                objectName: "confessorPhone1"
                target: screenState
                key: "phone1"
                maxLength: TextRules.phoneMax
                label: "الهاتف 1 *"
                hint: "01012345678"
                keyboardType: "phone"
                prefixIcon: "phone"
            }
            BoundField {
                objectName: "confessorPhone2"
                target: screenState
                key: "phone2"
                maxLength: TextRules.phoneMax
                label: "الهاتف 2"
                hint: "01012345678"
                keyboardType: "phone"
                prefixIcon: "phone"
            }
            BoundField {
                objectName: "confessorPhone3"
                target: screenState
                key: "phone3"
                maxLength: TextRules.phoneMax
                label: "الهاتف 3"
                hint: "01012345678"
                keyboardType: "phone"
                prefixIcon: "phone"
            }
            BoundField {
                objectName: "confessorWhatsapp"
                target: screenState
                key: "whatsapp"
                maxLength: TextRules.phoneMax
                label: "الواتس"
                hint: "01012345678"
                keyboardType: "phone"
                prefixIcon: "message"
            }

            SectionHeading { text: "العنوان" }
            BoundField {
                objectName: "confessorAddress"
                target: screenState
                key: "address"
                maxLength: TextRules.addressMax
                label: "العنوان *"
                prefixIcon: "location_on"
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 16
                BoundField {
                    objectName: "confessorCity"
                    target: screenState
                    key: "city"
                    maxLength: TextRules.shortTextMax
                    label: "المدينة"
                    prefixIcon: "location_city"
                    Layout.preferredWidth: 1
                }
                BoundField {
                    objectName: "confessorGovernorate"
                    target: screenState
                    key: "governorate"
                    maxLength: TextRules.shortTextMax
                    label: "المحافظة"
                    prefixIcon: "map"
                    Layout.preferredWidth: 1
                }
            }

            SectionHeading { text: "الحالة الاجتماعية" }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 8
                Label {
                    Layout.fillWidth: true
                    text: "الحالة"
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    color: maritalBox.activeFocus ? Theme.primary : Theme.grey
                    horizontalAlignment: Text.AlignLeft
                }
                FieldComboBox {
                    id: maritalBox
                    objectName: "confessorMaritalStatus"
                    Layout.fillWidth: true
                    model: screenState.maritalStatusOptions
                    textRole: "text"
                    valueRole: "value"
                    // Read again once the entries are there.
                    currentIndex: count > 0 ? indexOfValue(screenState.maritalStatus) : -1
                    // A stored status outside the table is shown as it is.
                    displayText: currentIndex >= 0 ? currentText : screenState.maritalStatusLabel
                    Accessible.name: "الحالة"
                    onActivated: screenState.maritalStatus = currentValue
                }
            }

            // Only for a married confessor; what was typed stays while hidden.
            Item {
                id: wifeSlot
                objectName: "confessorWifeBox"
                readonly property bool shown: screenState.showsWifeName
                property real shownHeight: shown ? wifeBox.implicitHeight : 0
                Layout.fillWidth: true
                Layout.preferredHeight: shownHeight
                implicitHeight: shownHeight
                opacity: shown ? 1 : 0
                visible: opacity > 0
                clip: true
                Behavior on opacity { NumberAnimation { duration: 350; easing.type: Easing.InOutQuad } }
                Behavior on shownHeight { NumberAnimation { duration: 350; easing.type: Easing.InOutQuad } }

                Rectangle {
                    id: wifeBox
                    width: parent.width
                    implicitHeight: wifeField.implicitHeight + 32
                    radius: 12
                    color: Theme.pinkPale
                    BoundField {
                        id: wifeField
                        objectName: "confessorWifeName"
                        target: screenState
                        key: "wifeName"
                        maxLength: TextRules.nameMax
                        label: "اسم الزوجة"
                        prefixIcon: "favorite"
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.top: parent.top
                        anchors.margins: 16
                    }
                }
            }

            BoundField {
                objectName: "confessorChildren"
                target: screenState
                key: "childrenText"
                label: "عدد الأطفال"
                keyboardType: "number"
                prefixIcon: "family_restroom"
            }

            SectionHeading { text: "العمل" }
            BoundField {
                objectName: "confessorOccupation"
                target: screenState
                key: "occupation"
                maxLength: TextRules.shortTextMax
                label: "المهنة *"
                prefixIcon: "work"
            }
            BoundField {
                objectName: "confessorWorkplace"
                target: screenState
                key: "workplace"
                maxLength: TextRules.shortTextMax
                label: "مكان العمل / الدراسة"
                prefixIcon: "business"
            }
            BoundField {
                objectName: "confessorWorkAddress"
                target: screenState
                key: "workAddress"
                maxLength: TextRules.addressMax
                label: "عنوان العمل / الدراسة "
                prefixIcon: "location_on"
            }

            SectionHeading { text: "معلومات كنسية" }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Label {
                    Layout.fillWidth: true
                    text: "هل هو شماس؟"
                    font.pixelSize: 15
                    color: Theme.textPrimary
                    horizontalAlignment: Text.AlignLeft
                    MouseArea {
                        anchors.fill: parent
                        onClicked: screenState.isDeacon = !screenState.isDeacon
                    }
                }
                CheckBox {
                    objectName: "confessorIsDeacon"
                    checked: screenState.isDeacon
                    Accessible.name: "هل هو شماس؟"
                    // A reader's press flips it as a click does (Qt's own
                    // leaves `toggled` out, and the state with it).
                    Accessible.onPressAction: { toggle(); toggled(); }
                    Accessible.onToggleAction: { toggle(); toggled(); }
                    onToggled: screenState.isDeacon = checked
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 16
                Label {
                    text: "تاريخ الانضمام"
                    font.pixelSize: 15
                    color: Theme.textPrimary
                }
                AbstractButton {
                    id: joinedBox
                    objectName: "confessorJoinedDate"
                    Layout.fillWidth: true
                    implicitHeight: 48
                    Accessible.role: Accessible.Button
                    Accessible.name: "تاريخ الانضمام"
                    Accessible.onPressAction: page.pickJoinedDate()
                    onClicked: page.pickJoinedDate()
                    background: Rectangle {
                        radius: 8
                        color: joinedBox.down ? Theme.primaryPale : "white"
                        border.color: Theme.greyLight
                    }
                    contentItem: RowLayout {
                        spacing: 12
                        Item { implicitWidth: 4 }
                        Icon { name: "calendar_today"; color: Theme.primary; size: 20 }
                        Label {
                            objectName: "confessorJoinedDateText"
                            Layout.fillWidth: true
                            text: screenState.joinedDateText
                            font.pixelSize: 15
                            horizontalAlignment: Text.AlignLeft
                        }
                    }
                }
            }

            SectionHeading { text: "ملاحظات إضافية" }
            BoundField {
                objectName: "confessorNotes"
                target: screenState
                key: "notes"
                maxLength: TextRules.notesMax
                label: "ملاحظات"
                prefixIcon: "notes"
                maxLines: 4
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 16
                spacing: 16
                CustomButton {
                    objectName: "confessorCancel"
                    Layout.preferredWidth: 1
                    text: "إلغاء"
                    outlined: true
                    onActivated: screenState.cancel()
                }
                CustomButton {
                    objectName: "confessorSave"
                    Layout.preferredWidth: 1
                    text: screenState.saveText
                    loading: screenState.busy
                    onActivated: screenState.saveConfessor()
                }
            }

            Item { implicitHeight: 24 }
        }
    }
}
