#pragma once

#include <QString>

// Who made the application and how to reach him, as the contact dialog shows it.
// The build sets a default (QELVORA_DEVELOPER_NAME, QELVORA_DEVELOPER_PHONE); the
// settings file beside the database (qelvora.ini, keys developer/name and
// developer/phone) overrides either. No phone number is the normal case: nothing
// is dialled or copied then.
struct DeveloperContact {
    QString name;
    QString phone; // empty: none configured

    bool hasPhone() const { return !phone.isEmpty(); }

    // The build's defaults.
    static DeveloperContact builtIn();
    // The defaults with the settings file laid over them. A data folder that
    // cannot be named (no APPDATA on Windows) leaves the defaults.
    static DeveloperContact load();
};
