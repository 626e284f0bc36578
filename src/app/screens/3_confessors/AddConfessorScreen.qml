import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qelvora

// Adds a confessor, or edits the one given in `confessor`. Closes with true after
// a save; "إلغاء" and the back action close it without a result.
ScreenPage {
    id: page
    objectName: "addConfessorScreen"

    // The Confessor to edit; null to add a new one.
    property var confessor: null

    screenState: AddConfessorScreenState {
        id: screenState
        objectName: "addConfessorState"
        confessor: page.confessor
    }

    header: AppBar { title: screenState.title }

    background: Rectangle { color: "#FAFAFA" }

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

    // A text field tied to one text of the state, both ways: typing writes the
    // state, and a value the state sets itself (the age from a birth date, the
    // children count read as a number) is shown at once.
    component BoundField: CustomTextField {
        id: field
        property string key
        text: screenState[key]
        onChanged: (t) => { if (screenState[field.key] !== t) screenState[field.key] = t; }
        property Connections sync: Connections {
            target: screenState
            function onFieldsChanged() {
                if (field.text !== screenState[field.key])
                    field.text = screenState[field.key];
            }
        }
    }

    component SectionHeading: Label {
        Layout.fillWidth: true
        Layout.topMargin: 12
        font.pixelSize: 17
        font.bold: true
        color: "#212121"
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
                key: "fullName"
                label: "الاسم الكامل"
                prefixIcon: "person"
            }
            BoundField {
                objectName: "confessorAge"
                key: "age"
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
                background: Rectangle {
                    radius: 12
                    color: birthCard.down ? "#FCE4EC" : "white"
                    border.color: "#E0E0E0"
                    Rectangle { // light shadow
                        z: -1
                        anchors.fill: parent
                        anchors.topMargin: 2
                        anchors.bottomMargin: -2
                        radius: parent.radius
                        color: Qt.rgba(0, 0, 0, 0.06)
                    }
                }
                contentItem: RowLayout {
                    spacing: 16
                    Item { implicitWidth: 4 }
                    Icon { name: "cake"; color: "#E91E63"; size: 26 }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        Label {
                            Layout.fillWidth: true
                            text: "تاريخ الميلاد"
                            color: "#E91E63"
                            font.bold: true
                            font.pixelSize: 15
                            horizontalAlignment: Text.AlignLeft
                        }
                        Label {
                            objectName: "confessorBirthDateText"
                            Layout.fillWidth: true
                            text: screenState.hasBirthDate ? screenState.birthDateText : "اختر تاريخ الميلاد"
                            color: "#616161"
                            font.pixelSize: 14
                            horizontalAlignment: Text.AlignLeft
                        }
                    }
                    // Points the reading way: to the left in Arabic.
                    Icon { name: "arrow_back"; color: "#757575"; size: 22 }
                    Item { implicitWidth: 4 }
                }
            }

            SectionHeading { text: "بيانات الاتصال" }
            BoundField {
                objectName: "confessorPhone1"
                key: "phone1"
                label: "الهاتف 1 *"
                hint: "01012345678"
                keyboardType: "phone"
                prefixIcon: "phone"
            }
            BoundField {
                objectName: "confessorPhone2"
                key: "phone2"
                label: "الهاتف 2"
                hint: "01012345678"
                keyboardType: "phone"
                prefixIcon: "phone"
            }
            BoundField {
                objectName: "confessorPhone3"
                key: "phone3"
                label: "الهاتف 3"
                hint: "01012345678"
                keyboardType: "phone"
                prefixIcon: "phone"
            }
            BoundField {
                objectName: "confessorWhatsapp"
                key: "whatsapp"
                label: "الواتس"
                hint: "01012345678"
                keyboardType: "phone"
                prefixIcon: "message"
            }

            SectionHeading { text: "العنوان" }
            BoundField {
                objectName: "confessorAddress"
                key: "address"
                label: "العنوان *"
                prefixIcon: "location_on"
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 16
                BoundField {
                    objectName: "confessorCity"
                    key: "city"
                    label: "المدينة"
                    prefixIcon: "location_city"
                    Layout.preferredWidth: 1
                }
                BoundField {
                    objectName: "confessorGovernorate"
                    key: "governorate"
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
                    color: maritalBox.activeFocus ? "#1E88E5" : "#616161"
                    horizontalAlignment: Text.AlignLeft
                }
                ComboBox {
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
                    font.pixelSize: 15
                    leftPadding: 16
                    rightPadding: 16
                    Accessible.name: "الحالة"
                    onActivated: screenState.maritalStatus = currentValue
                    // The same box as the text fields around it.
                    background: Rectangle {
                        implicitHeight: 48
                        radius: 8
                        color: maritalBox.activeFocus || maritalBox.popup.visible ? "#E3F2FD" : "#FAFAFA"
                        border.width: maritalBox.activeFocus ? 2 : 1
                        border.color: maritalBox.activeFocus ? "#1E88E5" : "#E0E0E0"
                    }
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
                    color: "#FCE4EC"
                    BoundField {
                        id: wifeField
                        objectName: "confessorWifeName"
                        key: "wifeName"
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
                key: "childrenText"
                label: "عدد الأطفال"
                keyboardType: "number"
                prefixIcon: "family_restroom"
            }

            SectionHeading { text: "العمل" }
            BoundField {
                objectName: "confessorOccupation"
                key: "occupation"
                label: "المهنة *"
                prefixIcon: "work"
            }
            BoundField {
                objectName: "confessorWorkplace"
                key: "workplace"
                label: "مكان العمل / الدراسة"
                prefixIcon: "business"
            }
            BoundField {
                objectName: "confessorWorkAddress"
                key: "workAddress"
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
                    color: "#212121"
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
                    onToggled: screenState.isDeacon = checked
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 16
                Label {
                    text: "تاريخ الانضمام"
                    font.pixelSize: 15
                    color: "#212121"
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
                        color: joinedBox.down ? "#E3F2FD" : "white"
                        border.color: "#BDBDBD"
                    }
                    contentItem: RowLayout {
                        spacing: 12
                        Item { implicitWidth: 4 }
                        Icon { name: "calendar_today"; color: "#1E88E5"; size: 20 }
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
                key: "notes"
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
