#pragma once

#include <QString>

#include <functional>

// Writes one developer log line to standard output (UTF-8), whole, from any thread.
void logLine(const QString &line);

// Also hands every line to `observer` (tests read the log this way); an empty
// function removes it.
void setLogObserver(std::function<void(const QString &)> observer);
