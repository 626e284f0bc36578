#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QQmlEngine>
#include <QString>

#include <memory>
#include <optional>

class DatabaseService;

// The work behind the import's progress dialog: reads the workbook off the
// interface thread, has the database store its rows, and follows both with a
// percentage and a status line. Ends with finished(), once.
class UploadProgressDialogState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the confessors list for one import")

    Q_PROPERTY(int progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(QString statusMessage READ statusMessage NOTIFY progressChanged)
    Q_PROPERTY(QString filePath READ filePath CONSTANT)

public:
    // The pauses after the last row: on "saving", then on "done".
    static constexpr int kSavingPauseMs = 500;
    static constexpr int kDonePauseMs = 1000;

    static inline const QString kSessionEnded =
        QStringLiteral("انتهت الجلسة، يرجى تسجيل الدخول مرة أخرى");

    UploadProgressDialogState(QString filePath, DatabaseService &database,
                              std::optional<qint64> priestId, QObject *parent = nullptr);
    ~UploadProgressDialogState() override;

    int progress() const { return m_progress; }
    QString statusMessage() const { return m_statusMessage; }
    QString filePath() const { return m_filePath; }

    // Runs the import (once). Without a priest nothing is read or stored.
    void start();

signals:
    void progressChanged();
    // The outcome: rows added, rows skipped, whether it failed and why.
    void finished(int added, int skipped, bool error, const QString &message);

private:
    struct Relay;

    void show(int progress, const QString &status);
    void showRows(int percent, int processed, int sheetTotal);
    void showSaving();
    void finish(int added, int skipped, bool error, const QString &message);

    QString m_filePath;
    DatabaseService &m_database;
    std::optional<qint64> m_priestId;
    int m_progress = 0;
    QString m_statusMessage = QStringLiteral("جاري قراءة الملف...");
    bool m_started = false;
    bool m_done = false;
    bool m_savingShown = false;
    QElapsedTimer m_sinceSaving;
    std::shared_ptr<Relay> m_relay;
};
