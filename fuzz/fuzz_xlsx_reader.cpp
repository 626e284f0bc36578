// libFuzzer target for the workbook reader: any bytes must either read or be
// refused with ReadError, never crash, hang or leak. Built by scripts/fuzz.sh.
#include "services/xlsx_reader.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Lower bounds than the application's keep each run short; the checks are
    // the same.
    Xlsx::ReadLimits limits;
    limits.maxArchiveBytes = 1024 * 1024;
    limits.maxPartBytes = 16 * 1024 * 1024;
    limits.maxRows = 100'000;
    limits.maxCells = 1'000'000;
    try {
        Xlsx::readBytes(QByteArray::fromRawData(reinterpret_cast<const char *>(data),
                                                qsizetype(size)),
                        limits);
    } catch (const Xlsx::ReadError &) {
    }
    return 0;
}
