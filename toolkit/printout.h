#pragma once

#include <QHash>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <span>

class QMenu;
class QPrinter;

namespace wardlyn::shell {

// One field of a printout: a text box (one line or several) or a list box,
// with its label. Rectangles are in twips, relative to the frame that holds
// the title and the fields. A field without label has an empty label text.
struct PrintoutField
{
    enum Kind { Text, List };
    Kind kind;
    const char *control;
    const char *label;
    QRect labelTwips;
    QRect fieldTwips;
    int lines; // text boxes: number of lines shown
    Qt::Alignment alignment;
    // What a screen reader calls a field without a label of its own.
    const char *spoken = nullptr;
};

// What makes one printout: its name, window size in twips, title and fields.
struct PrintoutLayout
{
    const char *name;
    int widthTwips;
    int heightTwips;
    const char *title;
    std::span<const PrintoutField> fields;
    // The field that holds the patient's ID, where the printout has one: the
    // name a saved PDF is proposed under carries it.
    const char *patientId = nullptr;
};

// The frame every printout shares: a top-level window without title bar,
// centred on the screen, showing one saved record under the hospital's name.
// The first key that produces a character closes it, whichever field has the
// focus; nothing can be typed. A right-click menu prints the slip or saves it
// as PDF.
class Printout : public QWidget
{
    Q_OBJECT
public:
    ~Printout() override;

    // The hospital named at the top of every printout.
    static QString hospitalName();
    static QString hospitalTown();

    void setText(const QString &control, const QString &text);
    QString text(const QString &control) const;
    // Replaces the entries of a list.
    void setList(const QString &control, const QStringList &entries);
    QStringList list(const QString &control) const;

    int widthTwips() const { return m_layout.widthTwips; }
    int heightTwips() const { return m_layout.heightTwips; }
    QString title() const;

    // The printout of that kind that is open, or a new one; shown (not
    // modal), raised and activated.
    template <class T> static T *open()
    {
        T *p = existing<T>();
        if (!p) {
            p = new T;
            adopt(&T::staticMetaObject, p);
        }
        p->reveal();
        return p;
    }
    // The open printout of that kind, or nullptr.
    template <class T> static T *existing() { return static_cast<T *>(find(&T::staticMetaObject)); }
    // Destroys every open printout (the end of the program).
    static void closeAll();

    // Writes the slip as a one-page PDF file. A file that cannot be written
    // is told to the operator with the reason; returns whether it was written.
    bool savePdf(const QString &path);
    // Prints the slip on `printer` as set up by the print dialog; a failure
    // is told to the operator. Returns whether it printed.
    bool print(QPrinter &printer);
    // The right-click menu: "Print..." and "Save as PDF...".
    QMenu *contextMenu();

Q_SIGNALS:
    // A key (or the window manager) closed the printout; it is destroyed
    // right after.
    void closed();

protected:
    explicit Printout(const PrintoutLayout &layout);

    void contextMenuEvent(QContextMenuEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    static Printout *find(const QMetaObject *kind);
    static void adopt(const QMetaObject *kind, Printout *printout);
    static bool closesOn(const QKeyEvent *event);

    void buildHeader();
    void buildFrame();
    QWidget *buildField(const PrintoutField &field, QWidget *parent);
    void watchChildren();
    void reveal();
    // Hides the printout, tells closed() and destroys it.
    void dismiss();

    const PrintoutLayout &m_layout;
    const QMetaObject *m_kind = nullptr;
    // The window that was active when the printout came up: it takes the
    // activation back when the printout closes.
    QPointer<QWidget> m_openedOver;
    QHash<QString, QWidget *> m_fields;
    // The texts set, whole, also where a field shows only their start.
    QHash<QString, QString> m_values;
    bool m_closing = false;
};

} // namespace wardlyn::shell
