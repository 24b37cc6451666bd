#include "data/foldcollation.h"

#include <QString>

namespace wardlyn::data {

int foldCompare(const QString &a, const QString &b)
{
    const QString fa = a.toCaseFolded();
    const QString fb = b.toCaseFolded();
    // Order by UTF-16 code units: consistent with the byte-wise ASCII path.
    const int c = QString::compare(fa, fb, Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Equality and order that ignore letter case for every script. Pure ASCII
// prefixes are compared byte by byte (the common case for codes, IDs and
// flags); as soon as either side holds a non-ASCII byte both texts are
// case-folded in full. Both paths agree, so the order stays total.
int foldCollation(void *, int n1, const void *p1, int n2, const void *p2)
{
    const auto *a = static_cast<const unsigned char *>(p1);
    const auto *b = static_cast<const unsigned char *>(p2);
    const int n = n1 < n2 ? n1 : n2;
    for (int i = 0; i < n; ++i) {
        unsigned char ca = a[i];
        unsigned char cb = b[i];
        if ((ca | cb) & 0x80) {
            const QString sa = QString::fromUtf8(reinterpret_cast<const char *>(a), n1);
            const QString sb = QString::fromUtf8(reinterpret_cast<const char *>(b), n2);
            return foldCompare(sa, sb);
        }
        if (ca >= 'A' && ca <= 'Z')
            ca = ca - 'A' + 'a';
        if (cb >= 'A' && cb <= 'Z')
            cb = cb - 'A' + 'a';
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return n1 == n2 ? 0 : (n1 < n2 ? -1 : 1);
}

} // namespace wardlyn::data
