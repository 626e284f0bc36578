#pragma once

#include <QString>

// Writes one developer log line to standard output (UTF-8), whole, from any thread.
void logLine(const QString &line);
