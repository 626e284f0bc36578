#pragma once

#include "confession_history_model.h"
#include "models/confessor.h"
#include "providers/watched_source.h"
#include "screens/common/screen_state.h"

#include <QVariantList>

#include <optional>

class Provider;

// One confessor's data in sections, and his confession history with the priest.
// Both follow their providers, which read again after any change to the
// register or the confessions: an edit made anywhere, or a booking made since,
// shows here at once.
class ConfessorDetailsScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT

    // For the view: the route's argument (a number).
    Q_PROPERTY(QVariant confessorId READ confessorIdValue WRITE setConfessorIdValue NOTIFY
                   confessorIdChanged)
    // Empty: the provider holds no such confessor of this priest.
    Q_PROPERTY(ListStatus::Value status READ status NOTIFY confessorChanged)
    Q_PROPERTY(QString error READ error NOTIFY confessorChanged)
    // The edit icon shows while this is set: the confessor was read and exists.
    Q_PROPERTY(bool canEdit READ canEdit NOTIFY confessorChanged)
    Q_PROPERTY(QString initial READ initial NOTIFY confessorChanged)
    Q_PROPERTY(QString fullName READ fullName NOTIFY confessorChanged)
    Q_PROPERTY(QString ageText READ ageText NOTIFY confessorChanged)
    // [{ title, rows: [{ label, value }] }], the rows of a field left empty out.
    Q_PROPERTY(QVariantList sections READ sections NOTIFY confessorChanged)
    Q_PROPERTY(ListStatus::Value historyStatus READ historyStatus NOTIFY historyChanged)
    Q_PROPERTY(QString historyError READ historyError NOTIFY historyChanged)
    Q_PROPERTY(ConfessionHistoryModel *history READ history CONSTANT)

public:
    explicit ConfessorDetailsScreenState(QObject *parent = nullptr,
                                         const ScreenCollaborators &with = {});

    qint64 confessorId() const { return m_confessorId; }
    void setConfessorId(qint64 id);
    QVariant confessorIdValue() const { return m_confessorId; }
    void setConfessorIdValue(const QVariant &id) { setConfessorId(id.toLongLong()); }

    ListStatus::Value status() const { return m_details.status(); }
    QString error() const { return m_details.error(); }
    bool canEdit() const { return status() == ListStatus::Ready; }
    QString initial() const;
    QString fullName() const;
    QString ageText() const;
    QVariantList sections() const;

    ListStatus::Value historyStatus() const { return m_historyList.status(); }
    QString historyError() const { return m_historyList.error(); }
    ConfessionHistoryModel *history() { return &m_history; }

    // The edit icon: the confessor form with this confessor.
    Q_INVOKABLE void editConfessor();

signals:
    void confessorIdChanged();
    void confessorChanged();
    void historyChanged();

private:
    void followConfessor();
    void followHistory();

    qint64 m_confessorId = 0;
    WatchedSource m_confessorSource{this, [this] { followConfessor(); }};
    WatchedSource m_historySource{this, [this] { followHistory(); }};
    ListFollow m_details;
    std::optional<Confessor> m_confessor;
    ListFollow m_historyList;
    ConfessionHistoryModel m_history;
};
