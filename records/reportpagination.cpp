/*
 * Splits the flow of a report's bands into pages by adding up heights. The constructor opens page
 * 0, addParent() extends the flow row by row and finish() closes it with the report footer; only
 * the point where each page begins is recorded, in m_starts. layoutPage() later walks from one
 * start to the next with next() and band(), so these must agree with the order in which
 * addParent() places bands.
 */
#include "records/reportpagination.h"

#include <algorithm>

namespace wardlyn::records {

Paginator::Paginator(const ReportLayout &layout, int bodyHeight)
    : m_layout(layout), m_body(bodyHeight),
      m_room(std::max(1, bodyHeight - layout.height(Band::PageHeader) -
                             layout.height(Band::PageFooter)))
{
    m_starts.push_back({-1, 0});
    place({-1, 0}, m_layout.height(Band::ReportHeader));
}

void Paginator::place(const FlowPoint &p, int h)
{
    // A band on an empty page stays however tall it is, which avoids a blank page before it, and a
    // band of height 0 never opens a page.
    if (h > 0 && m_y > 0 && m_y + h > m_room) {
        m_starts.push_back(p);
        m_y = 0;
    }
    m_y += h;
}

void Paginator::addParent(int children)
{
    if (m_finished)
        return;
    const int p = parentCount();
    m_children.push_back(std::max(0, children));
    if (!m_layout.grouped()) {
        place({p, 0}, m_layout.height(Band::Detail));
        return;
    }
    const int k = m_children.back();
    place({p, -1}, m_layout.height(Band::GroupHeader));
    // The details of one group: as many as fit on each page, by arithmetic.
    const int d = m_layout.height(Band::Detail);
    // With 11970 of room, a group header of 1305 at the top and details of 435, (11970 - 1305) /
    // 435 gives 24 on this page; of 30 children the other 6 start the next page at {p, 24}.
    for (int i = 0; i < k && d > 0;) {
        int fit = (m_room - m_y) / d;
        if (fit <= 0) {
            if (m_y > 0) {
                m_starts.push_back({p, i});
                m_y = 0;
                continue;
            }
            fit = 1; // a detail taller than the page stands alone
        }
        const int take = std::min(fit, k - i);
        i += take;
        m_y += take * d;
    }
    place({p, k}, m_layout.height(Band::GroupFooter));
}

void Paginator::finish()
{
    if (m_finished)
        return;
    place({parentCount(), 0}, m_layout.height(Band::ReportFooter));
    m_finished = true;
}

Band Paginator::band(const FlowPoint &p) const
{
    if (p.parent < 0)
        return Band::ReportHeader;
    // Tested before children() is called, which needs the index of a counted parent.
    if (p.parent >= parentCount())
        return Band::ReportFooter;
    if (!m_layout.grouped())
        return Band::Detail;
    if (p.part < 0)
        return Band::GroupHeader;
    return p.part < children(p.parent) ? Band::Detail : Band::GroupFooter;
}

int Paginator::height(const FlowPoint &p) const
{
    return m_layout.height(band(p));
}

FlowPoint Paginator::next(const FlowPoint &p) const
{
    const int n = parentCount();
    // Without parents {0, 0} is already the report footer, as parentCount() is 0.
    if (p.parent < 0)
        return {0, n > 0 && m_layout.grouped() ? -1 : 0};
    if (p.parent >= n)
        return {n + 1, 0}; // past the end
    // With two children part runs -1, 0, 1, 2, the last being the group footer.
    if (m_layout.grouped() && p.part < children(p.parent))
        return {p.parent, p.part + 1};
    const int following = p.parent + 1;
    return {following, following < n && m_layout.grouped() ? -1 : 0};
}

std::vector<PlacedBand> Paginator::layoutPage(int page) const
{
    std::vector<PlacedBand> bands;
    if (page < 0 || page >= completePages())
        return bands;
    // The last page ends at the point next() gives after the report footer.
    const FlowPoint end =
        page + 1 < pagesBegun() ? pageStart(page + 1) : FlowPoint{parentCount() + 1, 0};
    // The report header opens the first page, above its page header.
    FlowPoint p = pageStart(page);
    int y = 0;
    if (p.parent < 0) {
        bands.push_back({Band::ReportHeader, -1, -1, y});
        y += m_layout.height(Band::ReportHeader);
        p = next(p);
    }
    bands.push_back({Band::PageHeader, -1, -1, y});
    y += m_layout.height(Band::PageHeader);
    for (; !(p == end) && p.parent <= parentCount(); p = next(p)) {
        const Band b = band(p);
        const bool ofRow = b == Band::GroupHeader || b == Band::Detail || b == Band::GroupFooter;
        const int child = m_layout.grouped() && b == Band::Detail ? p.part : -1;
        bands.push_back({b, ofRow ? p.parent : -1, child, y});
        y += m_layout.height(b);
    }
    // Set from the bottom of the body, wherever the flow ended.
    bands.push_back({Band::PageFooter, -1, -1, m_body - m_layout.height(Band::PageFooter)});
    return bands;
}

} // namespace wardlyn::records
