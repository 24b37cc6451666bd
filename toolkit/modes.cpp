/*
 * Keeps a list of control states for each mode, applies it when the mode is entered and compares
 * the widgets with it on request. Names are resolved to widgets once, in addMode(), so the
 * controls must exist before their mode is added. The entries hold guarded pointers: enterMode()
 * skips a control deleted since, and mismatches() reports it as gone.
 */
#include "toolkit/modes.h"
#include "data/fault.h"

#include <QLabel>
#include <QWidget>

#include <stdexcept>
#include <string>

namespace wardlyn::shell {

namespace {

// Finds only a property the class declares. Setting "locked" on other widgets would merely attach
// a dynamic property and lock nothing.
bool hasLockedState(const QWidget *w)
{
    return w->metaObject()->indexOfProperty("locked") >= 0;
}

void apply(QWidget *w, const State &s)
{
    if (s.enabled >= 0)
        w->setEnabled(s.enabled == 1);
    if (s.visible >= 0) {
        w->setVisible(s.visible == 1);
        // A field's label comes and goes with it.
        if (QWidget *parent = w->parentWidget()) {
            for (QLabel *label : parent->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
                if (label->buddy() == w)
                    label->setVisible(s.visible == 1);
            }
        }
    }
    if (s.locked >= 0)
        w->setProperty("locked", s.locked == 1);
}

// One such part is enough: `On | Hidden` counts as coming on, while Locked alone does not.
bool comesOn(const State &s)
{
    return s.enabled == 1 || s.visible == 1;
}

} // namespace

ModeTable::ModeTable(QWidget *screen) : QObject(screen), m_screen(screen)
{
    // of() finds the table by this name.
    setObjectName(QStringLiteral("modes"));
}

ModeTable *ModeTable::of(const QWidget *screen)
{
    return screen->findChild<ModeTable *>(QStringLiteral("modes"), Qt::FindDirectChildrenOnly);
}

QList<ModeTable::Row> ModeTable::each(const QStringList &controls, State state)
{
    QList<Row> rows;
    for (const QString &c : controls)
        rows.append({c, state});
    return rows;
}

QList<ModeTable::Row> ModeTable::each(const QStringList &controls, const QList<State> &states)
{
    if (controls.size() != states.size())
        codeFault("ModeTable::each",
                  QStringLiteral("%1 controls, %2 states").arg(controls.size()).arg(states.size()));
    QList<Row> rows;
    for (qsizetype i = 0; i < controls.size(); ++i)
        rows.append({controls[i], states[i]});
    return rows;
}

QList<ModeTable::Row> ModeTable::line(const QStringList &controls, const QList<State> &states)
{
    QList<Row> rows;
    // Cells of Same are dropped here, so addMode() does not look their controls up for that mode.
    for (const Row &row : each(controls, states)) {
        const State &s = row.second;
        if (s.enabled >= 0 || s.visible >= 0 || s.locked >= 0)
            rows.append(row);
    }
    return rows;
}

void ModeTable::addMode(int mode, const QList<Row> &rows, bool extend)
{
    QList<Entry> entries = extend ? m_modes.value(mode) : QList<Entry>{};
    for (const Row &row : rows) {
        auto *w = m_screen->findChild<QWidget *>(row.first);
        expect(w, "ModeTable", QStringLiteral("no control named %1").arg(row.first));
        expect(row.second.locked < 0 || hasLockedState(w), "ModeTable",
               QStringLiteral("%1 cannot be locked").arg(row.first));
        entries.append({w, row.first, row.second});
    }
    // Reached only when every row has passed its checks, so a throw leaves the mode as it was. A
    // mode declared again keeps its first place in the order.
    if (!m_modes.contains(mode))
        m_order.append(mode);
    m_modes.insert(mode, entries);
}

void ModeTable::enterMode(int mode)
{
    expect(m_modes.contains(mode), "ModeTable", QStringLiteral("no mode %1").arg(mode));
    // Set before the controls change, so code that reacts to those changes already sees the new
    // mode.
    m_current = mode;
    const QList<Entry> entries = m_modes.value(mode);
    for (const Entry &e : entries) {
        if (e.control && comesOn(e.state))
            apply(e.control, e.state);
    }
    for (const Entry &e : entries) {
        if (e.control && !comesOn(e.state))
            apply(e.control, e.state);
    }
}

QStringList ModeTable::mismatches() const
{
    QStringList out;
    for (const Entry &e : m_modes.value(m_current)) {
        if (!e.control) {
            out << e.name + QStringLiteral(": gone");
            continue;
        }
        const QWidget *w = e.control;
        auto differs = [&](const char *what, signed char table, bool widget) {
            if (table >= 0 && (table == 1) != widget)
                out << QStringLiteral("%1: %2 is %3, the table says %4")
                           .arg(e.name, QLatin1String(what), widget ? u"true" : u"false",
                                table == 1 ? u"true" : u"false");
        };
        differs("enabled", e.state.enabled, w->isEnabled());
        // isHidden() reflects the control's own setting, so a screen not yet shown still matches.
        // isEnabled() also counts the parents: an On control in a disabled frame is reported.
        differs("visible", e.state.visible, !w->isHidden());
        differs("locked", e.state.locked, w->property("locked").toBool());
    }
    return out;
}

} // namespace wardlyn::shell
