// libFuzzer target for the workbook reader: any bytes must either read or be
// refused with ReadError, never crash, hang or leak; and the fast scanner of the
// large parts must give what QXmlStreamReader alone gives, cells or refusal.
// Built by scripts/fuzz.sh.
#include "services/xlsx_reader.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

struct Outcome {
    bool refused = false;
    QString message;
    QList<Xlsx::ReadSheet> sheets;

    bool operator==(const Outcome &other) const
    {
        if (refused != other.refused || message != other.message ||
            sheets.size() != other.sheets.size())
            return false;
        for (qsizetype i = 0; i < sheets.size(); ++i) {
            if (sheets[i].name != other.sheets[i].name || sheets[i].rows != other.sheets[i].rows)
                return false;
        }
        return true;
    }
};

template <class Read>
Outcome outcome(Read read)
{
    Outcome out;
    try {
        out.sheets = read();
    } catch (const Xlsx::ReadError &e) {
        out.refused = true;
        out.message = e.message();
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Lower bounds than the application's keep each run short; the checks are
    // the same.
    Xlsx::ReadLimits limits;
    limits.maxArchiveBytes = 1024 * 1024;
    limits.maxPartBytes = 16 * 1024 * 1024;
    limits.maxRows = 100'000;
    limits.maxCells = 1'000'000;
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const Outcome fast = outcome([&] { return Xlsx::readBytes(bytes, limits); });
    const Outcome reference =
        outcome([&] { return Xlsx::readBytesThroughStreamReader(bytes, limits); });
    if (!(fast == reference)) {
        std::fprintf(stderr, "the scanner and QXmlStreamReader disagree: %s | %s\n",
                     qPrintable(fast.refused ? fast.message : QStringLiteral("read")),
                     qPrintable(reference.refused ? reference.message : QStringLiteral("read")));
        std::abort();
    }
    return 0;
}
