import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qelvora

// A modal time picker: hour (1-12), minute and morning/evening, as the time is
// read in Arabic. The answer is an hour of 0-23 and a minute.
Dialog {
    id: dialog
    objectName: "timePickerDialog"

    property int initialHour: 9
    property int initialMinute: 0
    property bool accepted_: false

    readonly property int hour: (hourTumbler.currentIndex + 1) % 12 + (periodTumbler.currentIndex === 1 ? 12 : 0)
    readonly property int minute: minuteTumbler.currentIndex

    signal picked(int hour, int minute)
    signal cancelled()

    function pad(n) { return n < 10 ? "0" + n : String(n); }

    modal: true
    anchors.centerIn: Overlay.overlay
    width: 320
    padding: 16
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle { radius: 16; color: "white" }

    header: DialogHeading {
        text: "اختر الوقت"
        titleSize: 18
        padding: 20
        bottomPadding: 0
    }

    contentItem: ColumnLayout { // qmllint disable deferred-property-id
        spacing: 8
        Label {
            objectName: "timePickerValue"
            Layout.alignment: Qt.AlignHCenter
            text: dialog.pad(dialog.hour) + ":" + dialog.pad(dialog.minute)
            font.pixelSize: 32
            font.bold: true
            color: Theme.primary
        }
        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            // Reading order in Arabic: hour, minute, period.
            Tumbler {
                id: hourTumbler
                objectName: "timePickerHour"
                model: 12
                currentIndex: (dialog.initialHour % 12 === 0 ? 12 : dialog.initialHour % 12) - 1
                visibleItemCount: 5
                delegate: tumblerText
                Accessible.name: "الساعة"
                property var texts: function(i) { return String(i + 1); }
            }
            Label { text: ":"; font.pixelSize: 24 }
            Tumbler {
                id: minuteTumbler
                objectName: "timePickerMinute"
                model: 60
                currentIndex: dialog.initialMinute
                visibleItemCount: 5
                delegate: tumblerText
                Accessible.name: "الدقيقة"
                property var texts: function(i) { return dialog.pad(i); }
            }
            Tumbler {
                id: periodTumbler
                objectName: "timePickerPeriod"
                model: 2
                currentIndex: dialog.initialHour >= 12 ? 1 : 0
                wrap: false
                visibleItemCount: 5
                delegate: tumblerText
                Accessible.name: "صباحًا أو مساءً"
                property var texts: function(i) { return i === 0 ? "ص" : "م"; }
            }
        }
    }

    Component {
        id: tumblerText
        Label {
            required property int index
            text: Tumbler.tumbler.texts(index) // qmllint disable type
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: 18
            opacity: 1.0 - Math.abs(Tumbler.displacement) / (Tumbler.tumbler.visibleItemCount / 2)
            color: Tumbler.displacement === 0 ? Theme.primary : Theme.textSecondary
        }
    }

    footer: RowLayout {
        spacing: 8
        Item { Layout.fillWidth: true }
        Button {
            objectName: "timePickerCancel"
            text: "إلغاء"
            flat: true
            onClicked: dialog.close()
        }
        Button {
            objectName: "timePickerOk"
            text: "حسنًا"
            flat: true
            function accept() { dialog.accepted_ = true; dialog.close(); }
            onClicked: accept()
        }
        Item { implicitWidth: 8 }
    }

    onClosed: {
        if (accepted_)
            picked(hour, minute);
        else
            cancelled();
    }
}
