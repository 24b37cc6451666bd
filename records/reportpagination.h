#pragma once

#include "records/reportlayout.h"

#include <vector>

namespace wardlyn::records {

// A place in the flow of a report's bands. `parent` counts the parent rows
// from 0; -1 is the report header and parentCount() the report footer. In a
// grouped report `part` is -1 for the group header, 0 .. children-1 for the
// details and `children` for the group footer; otherwise it is 0.
struct FlowPoint
{
    int parent = -1;
    int part = 0;
    friend bool operator==(const FlowPoint &, const FlowPoint &) = default;
};

// A band placed on a page: its kind, the row it shows and its top, in twips
// from the top of the page's body (below the top margin).
struct PlacedBand
{
    Band band;
    int parent; // -1 for bands of no row
    int child;  // -1 for bands of no child row
    int top;
};

// Works out where each page starts from the band heights and the number of
// children of each parent, without looking at any text: a parent costs a
// constant amount of work plus one step per page its children span. A band
// that does not fit in what is left of a page starts the next one; a band
// taller than a whole page stands alone on its page. The page header and
// footer take their place on every page.
class Paginator
{
public:
    Paginator(const ReportLayout &layout, int bodyHeight);

    // Appends the next parent row in stored order with its number of children.
    void addParent(int children);
    // Ends the report (the report footer); no parent may follow.
    void finish();
    bool isFinished() const { return m_finished; }

    int parentCount() const { return int(m_children.size()); }
    int children(int parent) const { return m_children[size_t(parent)]; }
    // Pages begun so far; all but the last are complete until finish().
    int pagesBegun() const { return int(m_starts.size()); }
    // Pages that can be drawn now: every page once finished.
    int completePages() const { return m_finished ? pagesBegun() : pagesBegun() - 1; }
    FlowPoint pageStart(int page) const { return m_starts[size_t(page)]; }

    // The bands of a complete page, top to bottom, page header and footer
    // included; the report header stands above the first page header.
    std::vector<PlacedBand> layoutPage(int page) const;

    int bodyHeight() const { return m_body; }

private:
    int height(const FlowPoint &p) const;
    Band band(const FlowPoint &p) const;
    FlowPoint next(const FlowPoint &p) const;
    // Places one band of height h that begins at p.
    void place(const FlowPoint &p, int h);

    const ReportLayout &m_layout;
    int m_body;  // height of a page inside the margins
    int m_room;  // what a page leaves for the flow, headers and footers aside
    int m_y = 0; // used of the current page's room
    bool m_finished = false;
    std::vector<int> m_children;
    std::vector<FlowPoint> m_starts;
};

} // namespace wardlyn::records
