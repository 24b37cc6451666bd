/*
 * Turns a report layout into pages: counts the rows, works out where the bands fall, reads the
 * rows of one page at a time and draws them at a scale. begin() comes first and reads a small head
 * of parents, so that early pages can be shown while step() or run() counts the whole file.
 * Parents are numbered by position, and a key list leads page() from that number back to the
 * database row. PageWriter sends a range of pages through page() and paint() to a paged device.
 */
#include "records/reportengine.h"

#include "data/reportsource.h"
#include "data/schema.h"
#include "data/textnumbers.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPagedPaintDevice>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>

namespace wardlyn::records {

namespace {

// The columns the layout's fields read from one command, each once.
QStringList columnsOf(const ReportLayout &layout, Command command)
{
    // The order here is also the order of values in the rows read, so page() finds a field's value
    // by its column's index.
    QStringList columns;
    for (const ReportBand &b : layout.bands) {
        for (const ReportControl &c : b.controls) {
            const QString column = QString::fromLatin1(c.text);
            if (c.kind == ControlKind::Field && c.command == command && !columns.contains(column))
                columns << column;
        }
    }
    return columns;
}

QVector<bool> datesOf(const char *table, const QStringList &columns)
{
    QVector<bool> dates;
    const data::Table *t = table ? data::findTable(QString::fromLatin1(table)) : nullptr;
    for (const QString &c : columns) {
        const int p = t ? t->position(c) : -1;
        dates << (p >= 0 && t->columns[size_t(p)].kind == data::ColumnKind::Date);
    }
    return dates;
}

// Faces with the widths of Arial, for machines that do not have it: the
// layouts' captions were fitted to those widths.
void substituteArial()
{
    static const bool done = [] {
        QFont::insertSubstitutions(QString::fromLatin1(kReportFamily), arialLikeFaces());
        return true;
    }();
    Q_UNUSED(done);
}

// Marks the places where words run together ("AdmissionDate:") as places a
// line may break, with a zero-width space.
QString joinedWordsBroken(const QString &caption)
{
    QString out;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (i > 0 && caption[i].isUpper() && caption[i - 1].isLower())
            out += QChar(0x200B);
        out += caption[i];
    }
    return out;
}

QString shown(const QVariant &value, bool date)
{
    const QString text = value.toString();
    return date ? data::shownDate(text) : text;
}

} // namespace

QStringList arialLikeFaces()
{
    return {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
            QStringLiteral("Nimbus Sans"),     QStringLiteral("Nimbus Sans L"),
            QStringLiteral("Helvetica"),       QStringLiteral("FreeSans")};
}

Report::Report(data::Database &database, const ReportLayout &layout)
    : m_layout(layout), m_paginator(layout, kPaperHeight - 2 * kReportMargin),
      m_parentColumns(columnsOf(layout, Command::Parent)),
      m_childColumns(columnsOf(layout, Command::Child))
{
    m_source = std::make_unique<data::ReportSource>(
        database, QString::fromLatin1(layout.parentTable), m_parentColumns,
        layout.grouped() ? QString::fromLatin1(layout.childTable) : QString(), m_childColumns);
    m_parentDates = datesOf(layout.parentTable, m_parentColumns);
    m_childDates = datesOf(layout.childTable, m_childColumns);
}

Report::~Report() = default;

bool Report::begin()
{
    if (!m_source->beginCount()) {
        m_state = State::Failed;
        return false;
    }
    m_state = State::Counting;
    // Room for every key at once: growing by doubling would copy them all
    // again and again on a large file.
    m_keys.reserve(size_t(m_source->parentsAtMost()));
    // Enough parents for the first few pages of any of the layouts.
    constexpr int kHeadParents = 64;
    // A second pagination over the first 64 parents alone, which serves the opening pages until
    // the full count reaches them.
    m_head = std::make_unique<Paginator>(m_layout, kPaperHeight - 2 * kReportMargin);
    for (const auto &p : m_source->firstParents(kHeadParents)) {
        m_headKeys.push_back(p.key);
        m_head->addParent(p.children);
    }
    // Tested before the size below, as a failed read that came back short would pass for a small
    // file.
    if (!m_source->isValid()) {
        m_state = State::Failed;
        return false;
    }
    // Fewer parents than asked: they are the whole file.
    if (m_headKeys.size() < size_t(kHeadParents))
        m_head->finish();
    return true;
}

Report::State Report::step(int rows)
{
    if (m_state != State::Counting)
        return m_state;
    const auto s = m_source->stepCount(rows, [this](qint64 key, int children) {
        // Key and parent are added in pairs, so parent n of the paginator is m_keys[n]; page()
        // looks rows up on that footing.
        m_keys.push_back(key);
        m_paginator.addParent(children);
    });
    if (s == data::ReportSource::Step::Failed) {
        m_state = State::Failed;
    } else if (s == data::ReportSource::Step::Done) {
        m_paginator.finish();
        m_keys.shrink_to_fit();
        m_head.reset();
        m_headKeys = {};
        m_state = State::Complete;
    }
    return m_state;
}

Report::State Report::run()
{
    while (step(1 << 16) == State::Counting) {
    }
    return m_state;
}

QString Report::error() const
{
    return m_source->error();
}

double Report::progress() const
{
    if (m_state == State::Complete)
        return 1.0;
    const qint64 work = m_source->countWork();
    return work > 0 ? double(m_source->countDone()) / double(work) : 0.0;
}

int Report::pageCount() const
{
    if (m_state == State::Failed)
        return 0;
    // The head can know more pages at first, before the full count overtakes it: 5 from the head
    // against 2 counted gives 5.
    const int head = m_head ? m_head->completePages() : 0;
    return std::max(head, m_paginator.completePages());
}

const Paginator &Report::pagination(int page, const std::vector<qint64> **keys) const
{
    // With 3 pages complete in the full count, pages 0 to 2 use m_keys and page 3 uses m_headKeys
    // while the head exists. Pagination and keys must come from the same side, since m_keys may
    // not yet reach the parents the head has placed.
    if (m_head && page >= m_paginator.completePages()) {
        *keys = &m_headKeys;
        return *m_head;
    }
    *keys = &m_keys;
    return m_paginator;
}

PageContent Report::page(int index)
{
    PageContent content;
    content.page = index;
    const std::vector<qint64> *keyList = nullptr;
    const std::vector<PlacedBand> bands = pagination(index, &keyList).layoutPage(index);
    if (bands.empty())
        return content;
    const std::vector<qint64> &keys = *keyList;

    // The parent rows of the page, by key, and the range of children each shows.
    int first = -1;
    int last = -1;
    for (const PlacedBand &b : bands) {
        if (b.parent >= 0) {
            first = first < 0 ? b.parent : std::min(first, b.parent);
            last = std::max(last, b.parent);
        }
    }
    std::vector<QVector<QVariant>> parents;
    std::vector<QVector<QVector<QVariant>>> children;
    std::vector<int> childFrom;
    if (first >= 0) {
        const int n = last - first + 1;
        parents.resize(size_t(n));
        children.resize(size_t(n));
        childFrom.assign(size_t(n), -1);
        const auto rows = m_source->parentRows(keys[size_t(first)], keys[size_t(last)]);
        int i = 0;
        // Rows and keys are walked side by side, both rising. A key whose row is gone leaves its
        // slot empty, and a row whose key was not counted is passed over: keys 4, 7, 9 against
        // rows 4, 9 fill slots 0 and 2.
        for (const QVector<QVariant> &row : rows) {
            const qint64 key = row.value(0).toLongLong();
            while (i < n && keys[size_t(first) + size_t(i)] < key)
                ++i;
            if (i < n && keys[size_t(first) + size_t(i)] == key)
                parents[size_t(i)] = row;
        }
        std::vector<int> childTo(size_t(n), -1);
        for (const PlacedBand &b : bands) {
            if (b.child < 0)
                continue;
            const size_t j = size_t(b.parent - first);
            childFrom[j] = childFrom[j] < 0 ? b.child : std::min(childFrom[j], b.child);
            childTo[j] = std::max(childTo[j], b.child);
        }
        for (size_t j = 0; j < size_t(n); ++j) {
            // The link to the children is read from the parent row, so an empty slot gets none.
            // Value 0 of the row is the key, hence the + 1. Children 3 to 7 are asked for as 5
            // rows from 3.
            if (childFrom[j] >= 0 && !parents[j].isEmpty())
                children[j] = m_source->childRows(parents[j].value(m_source->relatePosition() + 1),
                                                  childFrom[j], childTo[j] - childFrom[j] + 1);
        }
    }

    for (const PlacedBand &b : bands) {
        const ReportBand *band = m_layout.band(b.band);
        if (!band)
            continue;
        const QVector<QVariant> *parent =
            b.parent >= 0 ? &parents[size_t(b.parent - first)] : nullptr;
        const QVector<QVariant> *child = nullptr;
        if (b.child >= 0) {
            const auto &rows = children[size_t(b.parent - first)];
            // Children are numbered within their parent but stored from the first one read: with 3
            // read first, child 5 is at 2. If fewer rows come back than were counted, child stays
            // null and its fields are left empty.
            const int at = b.child - childFrom[size_t(b.parent - first)];
            child = at < rows.size() ? &rows[at] : nullptr;
        }
        for (const ReportControl &c : band->controls) {
            QString text;
            if (c.kind == ControlKind::Label) {
                text = QString::fromLatin1(c.text);
            } else if (c.command == Command::Parent && parent) {
                const int at = int(m_parentColumns.indexOf(QLatin1String(c.text)));
                // value() returns a default beyond the list's end, so an empty parent slot can be
                // read too; the + 1 steps over the key.
                text = shown(parent->value(at + 1), m_parentDates.value(at));
            } else if (c.command == Command::Child && child) {
                const int at = int(m_childColumns.indexOf(QLatin1String(c.text)));
                text = shown(child->value(at), m_childDates.value(at));
            }
            // The text keeps a pointer to its control, so the content must not outlive the
            // layout's controls.
            content.texts.push_back(
                {&c,
                 QRectF(kReportMargin + c.left, kReportMargin + b.top + c.top, c.width, c.height),
                 text});
        }
    }
    return content;
}

void Report::paint(QPainter &painter, const PageContent &content, double scale,
                   const QPointF &origin)
{
    // At 200 percent on a 96 dpi screen the scale is 0.1333 and points comes to 2, so 10-point
    // type is set at 20.
    const double dpi = painter.device() ? painter.device()->logicalDpiY() : 96.0;
    // Point sizes as the device sees them: at scale dpi/1440 a point is a point.
    const double points = scale * 1440.0 / dpi;
    QHash<const ReportControl *, QFont> fonts;
    substituteArial();
    painter.save();
    painter.setPen(Qt::black);
    for (const PageText &t : content.texts) {
        if (t.text.isEmpty())
            continue;
        auto it = fonts.find(t.control);
        if (it == fonts.end()) {
            QFont font(QString::fromLatin1(kReportFamily));
            font.setStyleHint(QFont::SansSerif);
            font.setPointSizeF(t.control->pointSize * points);
            font.setBold(t.control->bold);
            it = fonts.insert(t.control, font);
        }
        painter.setFont(*it);
        const QRectF r(origin.x() + t.rect.x() * scale, origin.y() + t.rect.y() * scale,
                       t.rect.width() * scale, t.rect.height() * scale);
        // A field shows one line, clipped to its box, so a long value never
        // runs into its neighbours. A label is a fixed caption and stands
        // whole: in a box of two lines a caption too wide for one breaks
        // where its words join ("Admission|Date:"); otherwise it stands on
        // one line, a little past a box narrower than its type.
        int flags = Qt::TextSingleLine;
        QString text = t.text;
        if (t.control->kind == ControlKind::Label) {
            flags = Qt::TextSingleLine | Qt::TextDontClip;
            // Measured for the device painted on, as r is in its units. For 10-point type the
            // limit below is 2 * 1.15 * 20 * 10 = 460 twips: a caption in a box 480 high may wrap,
            // one in a box 285 high stays on one line.
            const QFontMetricsF metrics(*it, painter.device());
            // Arial's line is 1.15 of its size; a point is 20 twips.
            if (t.rect.height() >= 2 * 1.15 * 20 * t.control->pointSize &&
                metrics.horizontalAdvance(text) > r.width()) {
                text = joinedWordsBroken(text);
                flags = Qt::TextWordWrap | Qt::TextDontClip;
            }
        }
        painter.drawText(r, int(t.control->alignment | Qt::AlignTop) | flags, text);
    }
    painter.restore();
}

// The page count is taken here once, so pages counted later are not written. From -2 to 99 of a
// 5-page report becomes 0 to 4; with no pages the end is -1 and step() stops at once.
PageWriter::PageWriter(Report &report, QPagedPaintDevice &device, int from, int to)
    : m_report(report), m_device(device), m_from(std::max(0, from)),
      m_to(std::min(to, report.pageCount() - 1)), m_next(m_from)
{
}

PageWriter::~PageWriter()
{
    // Ends the painting when finish() was not called, so the device must outlive the writer.
    if (m_painter && m_painter->isActive())
        m_painter->end();
}

void PageWriter::preparePaper(QPagedPaintDevice &device)
{
    // No device margins: the texts' rectangles already hold the report's margin, measured from the
    // paper's corner.
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Point, QMarginsF()));
}

bool PageWriter::step(int pages)
{
    // False stands for both done and failed; finish() tells them apart.
    if (m_failed || m_next > m_to)
        return false;
    if (!m_painter) {
        m_painter = std::make_unique<QPainter>();
        if (!m_painter->begin(&m_device)) {
            m_failed = true;
            return false;
        }
    }
    const double scale = m_device.logicalDpiX() / 1440.0;
    for (int n = 0; n < pages && m_next <= m_to; ++n, ++m_next) {
        // Beginning the painter opens the first page, so only later ones ask for a new one: pages
        // 2 to 4 ask twice.
        if (m_next > m_from && !m_device.newPage()) {
            m_failed = true;
            return false;
        }
        Report::paint(*m_painter, m_report.page(m_next), scale);
    }
    return m_next <= m_to;
}

bool PageWriter::finish()
{
    // Ending the painting can fail by itself, so success is known only after it. A second call
    // finds the painter inactive and repeats the result.
    if (m_painter && m_painter->isActive() && !m_painter->end())
        m_failed = true;
    return !m_failed;
}

} // namespace wardlyn::records
