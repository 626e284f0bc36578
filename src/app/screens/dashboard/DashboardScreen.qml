import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qelvora

// The main screen: the greeting, the live figures, today's schedule, the
// spiritual overview, the way to every working area, and logout.
ScreenPage {
    id: page
    objectName: "dashboardScreen"

    // The figures run while the dashboard exists.
    readonly property Provider stats: screenState.figures
    // A statisticsSnapshot once the first pass has delivered; a failed pass
    // leaves the last one in place.
    readonly property var figures: stats.value
    readonly property bool hasFigures: figures !== undefined && figures !== null
    // The latest pass failed: its error shows where the figures are, and the
    // last figures stay, faded, until the next pass delivers.
    readonly property bool figuresFailed: stats.status === Provider.Error

    function figure(field) { return screenState.figure(page.figures ? page.figures[field] : undefined); }
    // A colour (as text or value) with another opacity.
    function tint(c, alpha) {
        const v = Qt.darker(c, 1.0);
        return Qt.rgba(v.r, v.g, v.b, alpha);
    }

    // A white card with a soft shadow, a stronger one while `raised`.
    component CardBackground: Card {
        property bool raised: false
        radius: 18
        shadowOffset: raised ? 8 : 3
        shadowBlur: raised ? 20 : 12
        shadowOpacity: raised ? 0.16 : 0.08
    }

    function confirmLogout() {
        Dialogs.confirm({
            title: "تسجيل الخروج",
            message: "هل أنت متأكد من رغبتك في تسجيل الخروج؟",
            noText: "إلغاء",
            yesText: "تسجيل الخروج",
            yesColor: Theme.red
        }, function(yes) {
            if (yes && screenState)
                screenState.logout();
        });
    }

    screenState: DashboardScreenState {
        id: screenState
        objectName: "dashboardState"
    }

    background: Rectangle { color: Theme.pageBackground }

    header: AppBar {
        title: "لوحة التحكم"
        IconButton {
            objectName: "dashboardLogout"
            iconName: "logout"
            iconColor: "white"
            accessibleName: "تسجيل الخروج"
            tooltip: "تسجيل الخروج"
            onActivated: page.confirmLogout()
        }
    }

    // While the first snapshot is awaited.
    BusyIndicator {
        objectName: "dashboardLoading"
        anchors.centerIn: parent
        visible: page.stats.status === Provider.Loading
        running: visible
    }

    ScrollView {
        id: scroller
        objectName: "dashboardBody"
        anchors.fill: parent
        visible: page.stats.status !== Provider.Loading
        contentWidth: availableWidth
        contentHeight: body.implicitHeight + 48
        clip: true

        ColumnLayout {
            id: body
            width: Math.min(scroller.availableWidth - 48, 1480)
            x: (scroller.availableWidth - width) / 2
            y: 24
            spacing: 24

            // ---- welcome banner -------------------------------------------
            PageBanner {
                startColor: Theme.primaryLight
                endColor: Theme.primaryDeep
                greeting: "مرحباً بك 👋"
                greetingSize: 17
                title: screenState.priestName
                titleObjectName: "dashboardPriestName"
                subtitle: screenState.churchName
                subtitleObjectName: "dashboardChurch"
                chipIcon: "calendar_today"
                chipText: screenState.todayText
                chipObjectName: "dashboardDate"

                LogoCircle {
                    size: 104
                    logoSize: 76
                    logoObjectName: "dashboardLogo"
                }
            }

            Label {
                objectName: "dashboardError"
                Layout.fillWidth: true
                visible: page.figuresFailed
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.red
                font.pixelSize: 16
                text: "خطأ: " + page.stats.error
            }

            // ---- the four counts ------------------------------------------
            RowLayout {
                objectName: "dashboardCounts"
                Layout.fillWidth: true
                visible: page.hasFigures
                opacity: page.figuresFailed ? 0.45 : 1
                spacing: 16
                Repeater {
                    model: [
                        { name: "statConfessors", label: "المعترفين", icon: "people",
                          color: Theme.blue, key: "totalConfessors" },
                        { name: "statConfessions", label: "الاعترافات", icon: "event_note",
                          color: Theme.green, key: "totalConfessions" },
                        { name: "statPending", label: "قيد الانتظار", icon: "pending_actions",
                          color: Theme.orange, key: "pendingConfessions" },
                        { name: "statMissed", label: "لم يحضر", icon: "event_busy",
                          color: Theme.red, key: "missedConfessions" }
                    ]
                    // This qmllint cannot see the file's ids from inside a component or a
                    // delegate, where they are in scope; it stays on everywhere else.
                    // qmllint disable unqualified
                    delegate: Item {
                        required property var modelData
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        implicitHeight: statContent.implicitHeight + 40

                        CardBackground { anchors.fill: parent }

                        RowLayout {
                            id: statContent
                            anchors.fill: parent
                            anchors.margins: 20
                            spacing: 14
                            Rectangle {
                                implicitWidth: 52
                                implicitHeight: 52
                                radius: 14
                                color: page.tint(modelData.color, 0.12)
                                Icon {
                                    anchors.centerIn: parent
                                    name: modelData.icon
                                    size: 28
                                    color: modelData.color
                                }
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                Label {
                                    objectName: modelData.name
                                    text: page.figure(modelData.key)
                                    color: Theme.textPrimary
                                    font.pixelSize: 28
                                    font.bold: true
                                }
                                Label {
                                    Layout.fillWidth: true
                                    text: modelData.label
                                    color: Theme.grey
                                    font.pixelSize: 14
                                    elide: Text.ElideRight
                                    horizontalAlignment: Text.AlignLeft
                                }
                            }
                        }
                    }
                    // qmllint enable unqualified
                }
            }

            // ---- spiritual overview beside today's schedule ---------------
            Item {
                id: middle
                Layout.fillWidth: true
                readonly property real sideWidth: Math.min(Math.round((width - 16) * 0.42), 700)
                implicitHeight: Math.max(overview.implicitHeight + 48, side.implicitHeight)

                Item {
                    id: overviewCard
                    objectName: "dashboardOverview"
                    opacity: page.figuresFailed ? 0.45 : 1
                    anchors.top: parent.top
                    anchors.bottom: parent.bottom
                    anchors.left: parent.left
                    width: parent.width - middle.sideWidth - 16

                    CardBackground { anchors.fill: parent }

                    ColumnLayout {
                        id: overview
                        anchors.fill: parent
                        anchors.margins: 24
                        spacing: 16

                        RowLayout {
                            spacing: 12
                            Rectangle {
                                implicitWidth: 44
                                implicitHeight: 44
                                radius: 12
                                color: page.tint(Theme.deepPurple, 0.12)
                                Icon { anchors.centerIn: parent; name: "favorite"; size: 24; color: Theme.deepPurple }
                            }
                            ColumnLayout {
                                spacing: 2
                                Label {
                                    text: "المتابعة الروحية"
                                    color: Theme.textPrimary
                                    font.pixelSize: 19
                                    font.bold: true
                                }
                                Label {
                                    text: "ملخص سريع للحالة الروحية"
                                    color: Theme.grey
                                    font.pixelSize: 13
                                }
                            }
                        }

                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 12
                            Repeater {
                                model: [
                                    { name: "overviewDifficult", label: "حالة صعبة", icon: "warning",
                                      color: Theme.red, key: "difficultSpiritualState" },
                                    { name: "overviewNoConfession", label: "لم يعترف بعد",
                                      icon: "hourglass_empty", color: Theme.orange, key: "noConfessionYet" },
                                    { name: "overviewFollowup", label: "يحتاج افتقاد",
                                      icon: "notifications_active", color: Theme.deepPurple, key: "followupNeeded" }
                                ]
                                // qmllint disable unqualified
                                delegate: Rectangle {
                                    required property var modelData
                                    Layout.fillWidth: true
                                    Layout.preferredWidth: 1
                                    implicitHeight: smallCard.implicitHeight + 28
                                    radius: 14
                                    color: page.tint(modelData.color, 0.07)
                                    border.color: page.tint(modelData.color, 0.25)
                                    ColumnLayout {
                                        id: smallCard
                                        anchors.fill: parent
                                        anchors.margins: 14
                                        spacing: 4
                                        Icon {
                                            Layout.alignment: Qt.AlignHCenter
                                            name: modelData.icon
                                            size: 26
                                            color: modelData.color
                                        }
                                        Label {
                                            objectName: modelData.name
                                            Layout.alignment: Qt.AlignHCenter
                                            text: page.figure(modelData.key)
                                            color: modelData.color
                                            font.pixelSize: 26
                                            font.bold: true
                                        }
                                        Label {
                                            Layout.fillWidth: true
                                            text: modelData.label
                                            color: Theme.textSecondary
                                            font.pixelSize: 13
                                            horizontalAlignment: Text.AlignHCenter
                                            elide: Text.ElideRight
                                        }
                                    }
                                }
                                // qmllint enable unqualified
                            }
                        }

                        Rectangle {
                            Layout.fillWidth: true
                            implicitHeight: hint.implicitHeight + 24
                            radius: 12
                            color: Theme.amberPale
                            border.color: Theme.amberBorder
                            RowLayout {
                                id: hint
                                anchors.fill: parent
                                anchors.margins: 12
                                spacing: 10
                                Icon { name: "lightbulb"; size: 22; color: Theme.amberDeep }
                                Label {
                                    Layout.fillWidth: true
                                    text: "تابع الحالات المتأخرة باستمرار للحفاظ على المتابعة الروحية الفعالة."
                                    color: Theme.brown
                                    font.pixelSize: 13
                                    wrapMode: Text.Wrap
                                    horizontalAlignment: Text.AlignLeft
                                }
                            }
                        }

                        Item { Layout.fillHeight: true }
                    }
                }

                ColumnLayout {
                    id: side
                    anchors.top: parent.top
                    anchors.right: parent.right
                    width: middle.sideWidth
                    spacing: 16

                    AbstractButton {
                        id: schedule
                        objectName: "scheduleCard"
                        Layout.fillWidth: true
                        implicitHeight: scheduleContent.implicitHeight + 40
                        text: "اعترافات اليوم"
                        hoverEnabled: true
                        onClicked: screenState.open("dailyTable")
                        Accessible.onPressAction: screenState.open("dailyTable")

                        HoverHandler { cursorShape: Qt.PointingHandCursor }

                        background: DiagonalGradient {
                            radius: 18
                            startColor: schedule.hovered || schedule.visualFocus ? Theme.indigoLight : Theme.indigo
                            endColor: Theme.blue
                            Rectangle {
                                anchors.fill: parent
                                visible: schedule.visualFocus
                                radius: 18
                                color: "transparent"
                                border.width: 3
                                border.color: "white"
                            }
                        }

                        contentItem: Item { // qmllint disable deferred-property-id
                            RowLayout {
                                id: scheduleContent
                                anchors.fill: parent
                                anchors.margins: 20
                                spacing: 16
                                Rectangle {
                                    implicitWidth: 56
                                    implicitHeight: 56
                                    radius: 16
                                    color: Qt.rgba(1, 1, 1, 0.2)
                                    Icon { anchors.centerIn: parent; name: "table_chart"; size: 30; color: "white" }
                                }
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 4
                                    Label {
                                        text: schedule.text
                                        color: "white"
                                        font.pixelSize: 19
                                        font.bold: true
                                    }
                                    Label {
                                        Layout.fillWidth: true
                                        text: "جدول الاعترافات اليومية"
                                        color: Qt.rgba(1, 1, 1, 0.85)
                                        font.pixelSize: 13
                                        elide: Text.ElideRight
                                        horizontalAlignment: Text.AlignLeft
                                    }
                                    Chip {
                                        objectName: "scheduleChip"
                                        Layout.topMargin: 6
                                        implicitHeight: 30
                                        horizontalPadding: 12
                                        spacing: 6
                                        color: Qt.rgba(1, 1, 1, 0.22)
                                        iconName: "calendar_today"
                                        foreground: "white"
                                        fontSize: 14
                                        text: page.figure("todayBookings") + " اعتراف"
                                    }
                                }
                                // "Forward" points left in a right-to-left layout.
                                Icon { name: "arrow_back"; size: 26; color: "white" }
                            }
                        }
                    }

                    Item {
                        Layout.fillWidth: true
                        Layout.maximumWidth: 700
                        implicitHeight: 200
                        Image {
                            id: picture
                            objectName: "dashboardPicture"
                            anchors.fill: parent
                            source: "qrc:/assets/images/dashboard_screen_Icon.png"
                            // Decoded at the widest it is ever shown (700 points) for
                            // this screen's pixels, not at the file's 2100.
                            sourceSize.width: Math.ceil(700 * Screen.devicePixelRatio)
                            fillMode: Image.PreserveAspectCrop
                            mipmap: true
                        }
                        // Rounded corners: the page's colour over each corner, so
                        // no masking is needed.
                        RoundedCorners {
                            anchors.fill: parent
                            radius: 18
                            color: Theme.pageBackground
                        }
                    }
                }
            }

            // ---- main services ----------------------------------------------
            Label {
                Layout.topMargin: 4
                text: "الخدمات الرئيسية"
                color: Theme.textPrimary
                font.pixelSize: 22
                font.bold: true
            }

            Flow {
                id: menu
                Layout.fillWidth: true
                spacing: 16
                // One row of eight on a very wide window, else two rows of four.
                readonly property int count: 8
                readonly property int columns: (width - 7 * spacing) / 8 >= 180 ? 8 : 4
                readonly property real cardWidth: (width - (columns - 1) * spacing) / columns
                readonly property int rows: Math.ceil(count / columns)
                readonly property real cardHeight: 156
                Layout.preferredHeight: rows * cardHeight + (rows - 1) * spacing

                Repeater {
                    model: [
                        { card: "confessors", title: "المعترفين", icon: "people", color: Theme.blue },
                        { card: "confessions", title: "الاعترافات", icon: "event_note", color: Theme.green },
                        { card: "followup", title: "الافتقاد", icon: "volunteer_activism", color: Theme.orange },
                        { card: "settings", title: "الإعدادات", icon: "settings", color: Theme.purple },
                        { card: "birthdays", title: "أعياد الميلاد", icon: "cake", color: Theme.pink },
                        { card: "spiritualLaw", title: "القانون الروحي", icon: "auto_stories", color: Theme.teal },
                        // The two that show rather than manage say so.
                        { card: "statistics", title: "الإحصائيات", icon: "insights", color: Theme.indigo,
                          subtitle: "عرض الإحصائيات" },
                        { card: "calendar", title: "التقويم", icon: "calendar_month", color: Theme.deepOrange,
                          subtitle: "عرض التقويم" }
                    ]
                    // qmllint disable unqualified
                    delegate: AbstractButton {
                        id: menuCard
                        required property var modelData
                        objectName: "menuCard_" + modelData.card
                        width: menu.cardWidth
                        height: menu.cardHeight
                        text: modelData.title
                        hoverEnabled: true
                        onClicked: screenState.open(modelData.card)
                        Accessible.onPressAction: screenState.open(modelData.card)

                        HoverHandler { cursorShape: Qt.PointingHandCursor }

                        background: CardBackground {
                            raised: menuCard.hovered || menuCard.visualFocus
                            border.width: menuCard.visualFocus ? 2 : 1
                            border.color: menuCard.visualFocus ? menuCard.modelData.color
                                        : menuCard.hovered ? page.tint(menuCard.modelData.color, 0.5) : "transparent"
                        }

                        contentItem: ColumnLayout {
                            spacing: 8
                            Item { Layout.fillHeight: true }
                            Rectangle {
                                Layout.alignment: Qt.AlignHCenter
                                implicitWidth: 56
                                implicitHeight: 56
                                radius: 16
                                color: page.tint(menuCard.modelData.color, 0.12)
                                Icon {
                                    anchors.centerIn: parent
                                    name: menuCard.modelData.icon
                                    size: 30
                                    color: menuCard.modelData.color
                                }
                            }
                            Label {
                                Layout.fillWidth: true
                                text: menuCard.modelData.title
                                color: Theme.textPrimary
                                font.pixelSize: 17
                                font.bold: true
                                horizontalAlignment: Text.AlignHCenter
                                elide: Text.ElideRight
                            }
                            Label {
                                objectName: "menuSubtitle_" + menuCard.modelData.card
                                Layout.fillWidth: true
                                text: menuCard.modelData.subtitle ?? "إدارة " + menuCard.modelData.title
                                color: Theme.grey
                                font.pixelSize: 13
                                horizontalAlignment: Text.AlignHCenter
                                elide: Text.ElideRight
                            }
                            Item { Layout.fillHeight: true }
                        }
                    }
                    // qmllint enable unqualified
                }
            }
        }
    }
}
