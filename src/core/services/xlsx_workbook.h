#pragma once

// The workbook part: its worksheets in the order it lists them, and the shared
// texts their cells refer to.

#include "services/xlsx_package.h"

namespace Xlsx::detail {

// Every worksheet of the package's workbook, in workbook order; see readSheets.
QList<ReadSheet> readWorkbookSheets(Package &package, bool scan);

} // namespace Xlsx::detail
