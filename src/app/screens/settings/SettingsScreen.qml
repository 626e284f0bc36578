import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qelvora

// The priest's account and the care of his data: the account screens, backup and
// restore, how the data is protected, the developer's contact, and logout.
ScreenPage {
    id: page
    objectName: "settingsScreen"

    screenState: SettingsScreenState {
        id: screenState
        objectName: "settingsState"
        onFloatingMessage: (text, color, durationMs) => floatingBar.show(text, color, durationMs)
    }

    background: Rectangle { color: Theme.pageBackground }

    header: AppBar {
        title: "الإعدادات"
        barColor: Theme.deepPurple
    }

    // What each card does, by its key.
    function openCard(key) {
        switch (key) {
        case "editProfile": screenState.openEditProfile(); break;
        case "changePassword": screenState.openChangePassword(); break;
        case "backup": backupFlow.startBackup(); break;
        case "privacy": privacyDialog.open(); break;
        case "about": contactDialog.open(); break;
        case "restore": backupFlow.startRestore(); break;
        }
    }

    BackupRestoreFlow { id: backupFlow; objectName: "settingsBackupFlow" }

    ScrollView {
        id: scroller
        objectName: "settingsBody"
        anchors.fill: parent
        contentWidth: availableWidth
        contentHeight: body.implicitHeight + 48
        clip: true

        ColumnLayout {
            id: body
            width: Math.min(scroller.availableWidth - 48, 1200)
            x: (scroller.availableWidth - width) / 2
            y: 24
            spacing: 24

            // ---- header banner --------------------------------------------
            PageBanner {
                startColor: Theme.purple
                endColor: Theme.deepPurple
                greeting: "إعدادات التطبيق"
                title: screenState.headerName
                titleObjectName: "settingsPriestName"
                subtitle: screenState.churchName
                subtitleObjectName: "settingsChurch"
                hideEmptySubtitle: true
                chipIcon: "admin_panel_settings"
                chipText: "لوحة الإعدادات"

                Rectangle {
                    implicitWidth: 88
                    implicitHeight: 88
                    radius: 44
                    color: Qt.rgba(1, 1, 1, 0.2)
                    Icon { anchors.centerIn: parent; name: "settings"; size: 48; color: "white" }
                }
            }

            // ---- the cards ------------------------------------------------
            Flow {
                id: cards
                objectName: "settingsCards"
                Layout.fillWidth: true
                spacing: 16
                // As many columns of at least 200 px as fit, at most three.
                readonly property int columns: Math.max(1, Math.min(3, Math.floor((width + spacing) / (200 + spacing))))
                readonly property real cardWidth: (width - (columns - 1) * spacing) / columns
                readonly property int rows: Math.ceil(repeater.count / columns)
                Layout.preferredHeight: rows * 150 + (rows - 1) * spacing

                Repeater {
                    id: repeater
                    model: [
                        { key: "editProfile", title: "تعديل البيانات", subtitle: "", icon: "person", tone: Theme.blue },
                        { key: "changePassword", title: "تغيير كلمة المرور", subtitle: "تحديث كلمة المرور الخاصة بالحساب", icon: "lock_reset", tone: Theme.orange },
                        { key: "backup", title: "نسخة احتياطية", subtitle: "إنشاء نسخة احتياطية للبيانات", icon: "backup", tone: Theme.green },
                        { key: "privacy", title: "الخصوصية والأمان", subtitle: "إدارة أمان التطبيق والخصوصية", icon: "security", tone: Theme.teal },
                        { key: "about", title: "حول التطبيق", subtitle: "تواصل مع المطور ", icon: "code", tone: Theme.purple },
                        { key: "restore", title: "استعادة نسخة احتياطية", subtitle: "استرجاع البيانات من نسخة محفوظة", icon: "restore", tone: Theme.indigo }
                    ]
                    // qmllint disable unqualified
                    delegate: SettingsCard {
                        required property var modelData
                        objectName: "settingsCard_" + modelData.key
                        width: cards.cardWidth
                        height: 150
                        title: modelData.title
                        // The profile card names the priest (nothing when none).
                        subtitle: modelData.key === "editProfile" ? screenState.priestName : modelData.subtitle
                        iconName: modelData.icon
                        tone: modelData.tone
                        onActivated: page.openCard(modelData.key)
                    }
                    // qmllint enable unqualified
                }
            }

            // ---- system information ---------------------------------------
            Item {
                Layout.fillWidth: true
                implicitHeight: info.implicitHeight + 48

                Card {
                    anchors.fill: parent
                    radius: 18
                    shadowOffset: 3
                    shadowBlur: 12
                    shadowOpacity: 0.08
                }

                ColumnLayout {
                    id: info
                    anchors.fill: parent
                    anchors.margins: 24
                    spacing: 16

                    RowLayout {
                        spacing: 10
                        Icon { name: "desktop_windows"; size: 26; color: Theme.deepPurple }
                        Label {
                            text: "معلومات النظام"
                            color: Theme.textPrimary
                            font.pixelSize: 20
                            font.bold: true
                        }
                    }

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 16
                        Repeater {
                            model: [
                                { key: "version", label: "إصدار التطبيق", value: "v" + Qt.application.version },
                                { key: "kind", label: "نوع التطبيق", value: "Desktop Application" },
                                { key: "database", label: "قاعدة البيانات", value: "SQLite" }
                            ]
                            // qmllint disable unqualified
                            delegate: Rectangle {
                                id: tile
                                required property var modelData
                                objectName: "settingsInfo_" + modelData.key
                                Layout.fillWidth: true
                                Layout.preferredWidth: 1
                                implicitHeight: tileColumn.implicitHeight + 32
                                radius: 14
                                color: Theme.pageBackground
                                border.color: Theme.greyBorder
                                ColumnLayout {
                                    id: tileColumn
                                    anchors.fill: parent
                                    anchors.margins: 16
                                    spacing: 6
                                    Label {
                                        Layout.fillWidth: true
                                        textFormat: Text.PlainText
                                        text: tile.modelData.label
                                        color: Theme.grey
                                        font.pixelSize: 14
                                        horizontalAlignment: Text.AlignHCenter
                                    }
                                    Label {
                                        objectName: "settingsInfoValue"
                                        Layout.fillWidth: true
                                        textFormat: Text.PlainText
                                        text: tile.modelData.value
                                        color: Theme.textPrimary
                                        font.pixelSize: 17
                                        font.bold: true
                                        horizontalAlignment: Text.AlignHCenter
                                    }
                                }
                            }
                            // qmllint enable unqualified
                        }
                    }
                }
            }

            // ---- logout -----------------------------------------------------
            AbstractButton {
                id: logoutCard
                objectName: "settingsLogout"
                Layout.fillWidth: true
                implicitHeight: 92
                text: "تسجيل الخروج"
                hoverEnabled: true
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: text
                Accessible.description: "الخروج الآمن من الحساب الحالي"
                Accessible.onPressAction: logoutDialog.open()
                onClicked: logoutDialog.open()

                HoverHandler { cursorShape: Qt.PointingHandCursor }

                background: Item {
                    DiagonalGradient {
                        anchors.fill: parent
                        radius: 18
                        startColor: Theme.redLight
                        endColor: Theme.red
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: 18
                        color: "transparent"
                        border.width: logoutCard.activeFocus ? 3 : 0
                        border.color: Theme.brownDark
                    }
                }

                contentItem: RowLayout { // qmllint disable deferred-property-id
                    spacing: 16
                    Item { implicitWidth: 8 }
                    Rectangle {
                        implicitWidth: 52
                        implicitHeight: 52
                        radius: 14
                        color: Qt.rgba(1, 1, 1, 0.2)
                        Icon { anchors.centerIn: parent; name: "logout"; size: 28; color: "white" }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        Label {
                            text: logoutCard.text
                            color: "white"
                            font.pixelSize: 19
                            font.bold: true
                            Accessible.ignored: true
                        }
                        Label {
                            text: "الخروج الآمن من الحساب الحالي"
                            color: Qt.rgba(1, 1, 1, 0.85)
                            font.pixelSize: 14
                            Accessible.ignored: true
                        }
                    }
                    // "Forward" points left in a right-to-left layout.
                    Icon { name: "arrow_back"; size: 26; color: "white" }
                    Item { implicitWidth: 8 }
                }
            }
        }
    }

    // ---- logout question ---------------------------------------------------
    Dialog {
        id: logoutDialog
        objectName: "settingsLogoutDialog"
        property bool answeredYes: false
        modal: true
        anchors.centerIn: Overlay.overlay
        width: Math.min(460, page.width - 48)
        padding: 24
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        background: Rectangle { radius: 20; color: "white" }
        onAboutToShow: answeredYes = false
        onOpened: logoutNo.forceActiveFocus()
        // Only the red button answers yes; any other way of closing is no.
        onClosed: if (answeredYes) screenState.logout()

        contentItem: ColumnLayout { // qmllint disable deferred-property-id
            spacing: 14
            DialogHeading {
                text: "تسجيل الخروج"
                titleColor: Theme.textPrimary
                titleFills: false
                iconName: "logout"
                iconSize: 28
                iconColor: Theme.red
            }
            Label {
                objectName: "settingsLogoutText"
                Layout.fillWidth: true
                text: "هل أنت متأكد أنك تريد تسجيل الخروج من التطبيق؟"
                wrapMode: Text.Wrap
                font.pixelSize: 15
                color: Theme.textSecondary
                horizontalAlignment: Text.AlignLeft
            }
            RowLayout {
                Layout.topMargin: 8
                spacing: 10
                Item { Layout.fillWidth: true }
                ActionButton {
                    id: logoutNo
                    objectName: "settingsLogoutNo"
                    text: "إلغاء"
                    filled: false
                    tone: Theme.grey
                    onActivated: logoutDialog.close()
                }
                ActionButton {
                    objectName: "settingsLogoutYes"
                    text: "تسجيل الخروج"
                    tone: Theme.red
                    onActivated: { logoutDialog.answeredYes = true; logoutDialog.close(); }
                }
            }
        }
    }

    // ---- privacy and security ----------------------------------------------
    Dialog {
        id: privacyDialog
        objectName: "settingsPrivacyDialog"
        modal: true
        anchors.centerIn: Overlay.overlay
        width: Math.min(620, page.width - 48)
        height: Math.min(implicitHeight, page.height - 48)
        padding: 24
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        background: Rectangle { radius: 20; color: "white" }
        onOpened: privacyDone.forceActiveFocus()

        contentItem: ColumnLayout { // qmllint disable deferred-property-id
            spacing: 16
            DialogHeading {
                text: "الخصوصية والأمان"
                titleSize: 21
                titleColor: Theme.textPrimary
                titleFills: false
                iconName: "security"
                iconColor: Theme.teal
            }
            ScrollView {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredHeight: points.implicitHeight
                contentWidth: availableWidth
                clip: true
                ColumnLayout {
                    id: points
                    width: parent.width
                    spacing: 14
                    Repeater {
                        model: [
                            { title: "حماية ملف البيانات", text: "ملف قاعدة البيانات محفوظ في مجلد المستخدم، ولا يستطيع غيره من مستخدمي الجهاز قراءته. احفظ النسخ الاحتياطية في مكان آمن.", icon: "lock", tone: Theme.blue },
                            { title: "لا يوجد اتصال بالإنترنت", text: "التطبيق يعمل محليًا بالكامل بدون رفع أي بيانات على الإنترنت.", icon: "wifi_off", tone: Theme.orange },
                            { title: "قاعدة بيانات محلية آمنة", text: "البيانات يتم تخزينها داخل الجهاز بشكل آمن وغير مرئي للمستخدم العادي.", icon: "storage", tone: Theme.green },
                            { title: "حسابات محمية", text: "كل كاهن يمتلك حسابًا مستقلًا لا يمكن الوصول لبياناته من حساب آخر.", icon: "verified_user", tone: Theme.purple },
                            { title: "حماية كلمات المرور", text: "كلمات المرور لا يتم حفظها كنص مباشر ويتم تأمينها داخل النظام.", icon: "password", tone: Theme.red },
                            { title: "خصوصية كاملة للاعترافات", text: "بيانات الاعترافات لا تظهر إلا للكاهن صاحبها بعد تسجيل دخوله.", icon: "privacy_tip", tone: Theme.teal },
                            { title: "أمان واستقرار النظام", text: "تم تصميم التطبيق ليحافظ على سرية البيانات واستقرار الخدمة.", icon: "shield", tone: Theme.indigo }
                        ]
                        // qmllint disable unqualified
                        delegate: RowLayout {
                            id: point
                            required property var modelData
                            required property int index
                            objectName: "privacyPoint_" + index
                            Layout.fillWidth: true
                            spacing: 12
                            Rectangle {
                                Layout.alignment: Qt.AlignTop
                                implicitWidth: 40
                                implicitHeight: 40
                                radius: 12
                                color: Qt.rgba(point.modelData.tone.r, point.modelData.tone.g, point.modelData.tone.b, 0.12)
                                Icon { anchors.centerIn: parent; name: point.modelData.icon; size: 22; color: point.modelData.tone }
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                Label {
                                    objectName: "privacyPointTitle"
                                    Layout.fillWidth: true
                                    textFormat: Text.PlainText
                                    text: point.modelData.title
                                    color: point.modelData.tone
                                    font.pixelSize: 16
                                    font.bold: true
                                    wrapMode: Text.Wrap
                                    horizontalAlignment: Text.AlignLeft
                                }
                                Label {
                                    objectName: "privacyPointText"
                                    Layout.fillWidth: true
                                    textFormat: Text.PlainText
                                    text: point.modelData.text
                                    color: Theme.textSecondary
                                    font.pixelSize: 14
                                    wrapMode: Text.Wrap
                                    horizontalAlignment: Text.AlignLeft
                                }
                            }
                        }
                        // qmllint enable unqualified
                    }
                }
            }
            RowLayout {
                Item { Layout.fillWidth: true }
                ActionButton {
                    id: privacyDone
                    objectName: "settingsPrivacyDone"
                    text: "تم"
                    iconName: "check"
                    tone: Theme.teal
                    onActivated: privacyDialog.close()
                }
            }
        }
    }

    // ---- contact the developer ---------------------------------------------
    Dialog {
        id: contactDialog
        objectName: "settingsContactDialog"
        modal: true
        anchors.centerIn: Overlay.overlay
        width: Math.min(480, page.width - 48)
        padding: 24
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        background: Rectangle { radius: 20; color: "white" }
        onOpened: (screenState.hasDeveloperPhone ? copyPhone : contactClose).forceActiveFocus()

        contentItem: ColumnLayout { // qmllint disable deferred-property-id
            spacing: 16
            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 72
                implicitHeight: 72
                radius: 36
                color: Qt.rgba(Theme.purple.r, Theme.purple.g, Theme.purple.b, 0.12)
                Icon { anchors.centerIn: parent; name: "code"; size: 38; color: Theme.purple }
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                text: "تواصل مع المطور"
                font.pixelSize: 21
                font.bold: true
                color: Theme.textPrimary
            }
            Label {
                objectName: "settingsDeveloperName"
                Layout.alignment: Qt.AlignHCenter
                textFormat: Text.PlainText
                // A Latin line: it reads left to right whatever the name.
                text: "\u2066Developer : " + screenState.developerName + "\u2069"
                font.pixelSize: 15
                color: Theme.grey
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: phoneRow.implicitHeight + 28
                radius: 14
                color: Theme.pageBackground
                border.color: Theme.greyBorder
                RowLayout {
                    id: phoneRow
                    anchors.fill: parent
                    anchors.margins: 14
                    spacing: 10
                    Icon { name: "phone"; size: 22; color: Theme.purple }
                    Icon { name: "chat"; size: 22; color: Theme.green }
                    Label {
                        objectName: "settingsDeveloperPhone"
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignHCenter
                        // Digits and signs read left to right inside the Arabic line.
                        text: screenState.hasDeveloperPhone
                              ? "\u2066" + screenState.developerPhone + "\u2069"
                              : "لم يُضبط رقم هاتف للتواصل مع المطور"
                        color: screenState.hasDeveloperPhone ? Theme.textPrimary : Theme.grey
                        font.pixelSize: screenState.hasDeveloperPhone ? 19 : 14
                        font.bold: screenState.hasDeveloperPhone
                    }
                }
            }
            RowLayout {
                spacing: 10
                ActionButton {
                    id: copyPhone
                    objectName: "settingsCopyPhone"
                    Layout.fillWidth: true
                    text: "نسخ الرقم"
                    iconName: "content_copy"
                    tone: Theme.purple
                    enabled: screenState.hasDeveloperPhone
                    onActivated: screenState.copyDeveloperPhone()
                }
                ActionButton {
                    id: contactClose
                    objectName: "settingsContactClose"
                    Layout.fillWidth: true
                    text: "إغلاق"
                    iconName: "close"
                    filled: false
                    tone: Theme.grey
                    onActivated: contactDialog.close()
                }
            }
        }
    }

    // The bar that floats above everything, the open dialog included.
    FloatingBar { id: floatingBar; objectName: "settingsFloatingBar" }
}
