#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <utility>

class QWidget;

namespace wardlyn::shell {

// What a mode does to one control: any of enabled or disabled, shown or
// hidden, locked (shows its text and takes the focus but refuses changes) or
// unlocked. What a state leaves out, the mode leaves as it is. Combine with
// |, e.g. `Off | Hidden`; the right-hand side wins where both say something.
struct State
{
    // 1 yes, 0 no, -1 left as it is.
    signed char enabled = -1;
    signed char visible = -1;
    signed char locked = -1;
};
constexpr State operator|(State a, State b)
{
    return {b.enabled >= 0 ? b.enabled : a.enabled, b.visible >= 0 ? b.visible : a.visible,
            b.locked >= 0 ? b.locked : a.locked};
}

// The states by name; a screen's mode tables take them all with
// `using namespace shell::states;`.
inline namespace states {
inline constexpr State On{1, -1, -1};  // enabled
inline constexpr State Off{0, -1, -1}; // disabled
inline constexpr State Shown{-1, 1, -1};
inline constexpr State Hidden{-1, 0, -1};
inline constexpr State Locked{-1, -1, 1}; // fields only
inline constexpr State Unlocked{-1, -1, 0};
// Nothing: in a block of columns (ModeTable::columns), the mode leaves the
// control as it is.
inline constexpr State Same{};

// The usual pairs: enabled and shown (buttons, lists); enabled and open for
// typing, or enabled and locked (fields).
inline constexpr State OnShown = On | Shown;
inline constexpr State Open = On | Unlocked;
inline constexpr State OnLocked = On | Locked;
} // namespace states

// The modes of a screen as data: for each mode, the state of each control it
// names (by objectName). Controls a mode does not name, and what a state
// leaves out, keep as they are. A label whose buddy is a control (a form
// row's label) is shown and hidden with it. Locked and Unlocked need a field
// with a `locked` property (the toolkit's fields).
//
//   using shell::On, shell::Off, shell::Locked, shell::Unlocked;
//   enum class Mode { Browsing, Editing };
//   m_modes = new shell::ModeTable(this);
//   m_modes->add(Mode::Browsing, {{"Command2", On}, {"Command3", Off}, {"Text3", Locked}});
//   m_modes->add(Mode::Editing, {{"Command2", Off}, {"Command3", On}, {"Text3", Unlocked}});
//   m_modes->enter(Mode::Browsing);
//
// Names are looked up when a mode is added: a name with no control under the
// screen, or Locked on a control without a locked state, throws
// std::logic_error (a fault of the screen's code, found the first time it is
// built). The table is a child of the screen, so tests find it with
// ModeTable::of(screen) and compare it with the widgets (mismatches()).
class ModeTable : public QObject
{
    Q_OBJECT
public:
    using Row = std::pair<QString, State>;

    explicit ModeTable(QWidget *screen);

    // Declares a mode (again: replaces it). Rows may be built up, e.g.
    // `add(Mode::Adding, editing + QList<Row>{{"Text5", On}})`.
    template <class M> void add(M mode, const QList<Row> &rows)
    {
        addMode(static_cast<int>(mode), rows, false);
    }
    // A block of the table laid out as a screen's modes are usually written
    // down: a column per control, a line per mode with one state per column.
    // A cell of Same leaves the control out of that mode. The lines add to
    // the rows a mode already has, so buttons and fields may be two blocks:
    //
    //   m_modes->columns<Mode>({"Command1", "Command2", "Text1"},
    //                          {{Mode::Browsing, {On, Off, Locked}},
    //                           {Mode::Editing, {Off, On, Same}}});
    //
    // A line with more or fewer states than there are columns throws
    // std::logic_error, as an unknown name does.
    template <class M>
    void columns(const QStringList &controls,
                 std::initializer_list<std::pair<M, QList<State>>> lines)
    {
        for (const auto &[mode, states] : lines)
            addMode(static_cast<int>(mode), line(controls, states), true);
    }
    // Sets every control the mode names. Controls that come on (enabled or
    // shown) go first, so a button that goes off while it has the focus
    // hands it to one that is on.
    template <class M> void enter(M mode) { enterMode(static_cast<int>(mode)); }
    template <class M> bool in(M mode) const { return m_current == static_cast<int>(mode); }
    // True in any of the modes, e.g. `in({Mode::Adding, Mode::Updating})`.
    template <class M> bool in(std::initializer_list<M> modes) const
    {
        for (M m : modes) {
            if (in(m))
                return true;
        }
        return false;
    }

    // One row per control, all in the same state: a block of fields, e.g.
    // `buttons + ModeTable::each({"Text1", "Text2"}, Locked)`.
    static QList<Row> each(const QStringList &controls, State state);
    // One row per control, each in the state at its place: a row of buttons
    // read across, e.g. `each({"Command1", "Command2"}, {On, Off})`.
    static QList<Row> each(const QStringList &controls, const QList<State> &states);

    // The mode last entered, -1 before the first.
    int current() const { return m_current; }
    QList<int> modes() const { return m_order; }
    // For each control the current mode names whose widget is not in the
    // state the table gives, a line saying what differs. Empty when the
    // widgets follow the table.
    QStringList mismatches() const;

    // The table of a screen, or nullptr when it has none.
    static ModeTable *of(const QWidget *screen);

private:
    struct Entry
    {
        QPointer<QWidget> control;
        QString name;
        State state;
    };
    static QList<Row> line(const QStringList &controls, const QList<State> &states);
    void addMode(int mode, const QList<Row> &rows, bool extend);
    void enterMode(int mode);

    QWidget *m_screen;
    QHash<int, QList<Entry>> m_modes;
    QList<int> m_order;
    int m_current = -1;
};

} // namespace wardlyn::shell
