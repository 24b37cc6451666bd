#include "toolkit/rowwalk.h"

namespace wardlyn::shell {

QStringList textsOfMatches(data::RecordSet &set, const data::Conditions &criterion, int position)
{
    QStringList texts;
    set.moveFirst();
    // Each find moves on from the row found, so the walk ends at its first
    // miss.
    for (bool found = set.findFirst(criterion); found; found = set.findNext(criterion))
        texts << set.text(position);
    return texts;
}

} // namespace wardlyn::shell
