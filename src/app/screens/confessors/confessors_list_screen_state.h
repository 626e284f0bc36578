#pragma once

#include "confessor_list_model.h"
#include "providers/list_status.h"
#include "providers/provider.h"
#include "providers/watched_source.h"
#include "screens/common/screen_state.h"
#include "upload_progress_dialog_state.h"

#include <QPointer>
#include <QUrl>

#include <functional>
#include <optional>

class Providers;

// The register's main screen: the logged-in priest's confessors, or those whose
// name contains the search text, as cards; edit, delete and add from there.
//
// The shown list follows one provider: the whole register while the search text
// is empty, else the search of that exact text. While a provider reads again the
// list of its latest completed reading stays shown. The screen watches that
// provider, which reads again by itself after a change to the register.
class ConfessorsListScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY searchQueryChanged)
    Q_PROPERTY(ConfessorListModel *confessors READ confessors CONSTANT)
    Q_PROPERTY(ListStatus::Value status READ status NOTIFY statusChanged)
    Q_PROPERTY(QString error READ error NOTIFY statusChanged)
    Q_PROPERTY(Provider *source READ source NOTIFY sourceChanged)
    // The import under way, shown in the progress dialog; null when none runs.
    Q_PROPERTY(UploadProgressDialogState *upload READ upload NOTIFY uploadChanged)

public:
    explicit ConfessorsListScreenState(QObject *parent = nullptr,
                                       const ScreenCollaborators &with = {});

    QString searchQuery() const { return m_searchQuery; }
    void setSearchQuery(const QString &text);
    ConfessorListModel *confessors() { return &m_model; }
    ListStatus::Value status() const { return m_list.status(); }
    QString error() const { return m_list.error(); }
    Provider *source() const { return m_source.get(); }
    UploadProgressDialogState *upload() const { return m_upload; }

    // The card's confessor (a Confessor) for the form, or null.
    Q_INVOKABLE QVariant confessorAt(int row) const;

    // The floating button: the form, empty.
    Q_INVOKABLE void addConfessor();
    // Menu "تعديل": the form with the card's confessor.
    Q_INVOKABLE void editConfessor(int row);
    // A card's tap: the confessor's details.
    Q_INVOKABLE void openDetails(qint64 confessorId);

    // The delete dialog for a confessor: { title, message, yesText, noText, yesColor }.
    Q_INVOKABLE QVariantMap deleteDialogOptions(const QString &fullName) const;
    // After "حذف نهائي": deletes the confessor with everything attached to it.
    Q_INVOKABLE void deleteConfessor(qint64 id, const QString &fullName);

    // "تحميل Excel": the whole register (the latest completed reading, whatever
    // the search shows) into a workbook in the downloads folder. Before the
    // register was ever read, nothing happens.
    Q_INVOKABLE void downloadExcel();
    // "رفع Excel": asks for a file (the context's choice, else the view's dialog:
    // fileDialogRequested), then imports it.
    Q_INVOKABLE void uploadExcel();
    // The file dialog's answer: the chosen file, or an empty URL when none was.
    Q_INVOKABLE void uploadFile(const QUrl &file);

signals:
    void searchQueryChanged();
    void statusChanged();
    void sourceChanged();
    void uploadChanged();
    // Open the file dialog for one .xlsx or .xls file; answer with uploadFile().
    void fileDialogRequested();

private:
    void watchSource();
    void follow();
    void startUpload(const QString &path);
    void uploadFinished(int added, int skipped, bool error, const QString &message);

    QString m_searchQuery;
    ConfessorListModel m_model;
    WatchedSource m_source{this, [this] { follow(); }};
    ListFollow m_list;
    QPointer<UploadProgressDialogState> m_upload;
};
