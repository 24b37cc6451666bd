#pragma once

#include "data/recordset.h"

#include <QStringList>

namespace wardlyn::shell {

// The text at column `position` of each row of `set` that meets
// `criterion`, in stored order, walked as the screens walk a table: from
// the first row, find first, then find next until the first miss. The set
// is left on the last row found (on the first row when none is).
QStringList textsOfMatches(data::RecordSet &set, const data::Conditions &criterion, int position);

} // namespace wardlyn::shell
