#pragma once

#include "toolkit/screen.h"

#include <QList>

class QLabel;
class QPushButton;

namespace wardlyn::shell {

// The doctors of the hospital with their sections and hours. The names come
// from the settings of the installation. End destroys the screen, so the
// next opening reads them anew.
class Faculty : public Screen
{
    Q_OBJECT
public:
    explicit Faculty(ScreenHost &host);

protected:
    void load() override;
    void closeRequested() override;

private Q_SLOTS:
    void onEndClicked();

private:
    QLabel *Label1;              // title
    QLabel *Label2;              // asterisks
    QLabel *Label3;              // column names
    QList<QLabel *> doctorLines; // Label4 ... Label9, top to bottom
    QPushButton *Command1;       // End
};

// A page of fixed information, one of a chain that ">>" leads along: a
// text box the operator may scribble in, or a table of sections (three
// columns and five rows of editable cells, Text1 ... Text15 row by row from
// left to right). Each page is one row of the table of pages in
// infoscreens.cpp, found by its objectName; the classes below give each
// page a class of its own, since the host keeps one screen per class.
class InfoPage : public Screen
{
    Q_OBJECT
public:
    struct Row;

protected:
    InfoPage(ScreenHost &host, const QString &name);
    void load() override;

private Q_SLOTS:
    void onNextClicked();
    void onExitClicked();

private:
    QWidget *content();

    const Row &m_row;
    QLabel *Label1;               // title
    QLabel *Label2;               // asterisks
    QPushButton *m_next{nullptr}; // Command1 ">>", on a page that leads on
    QPushButton *m_exit;          // Exit: the next Command after ">>"
};

// The hospital's facilities, in a text box.
class Facilities : public InfoPage
{
    Q_OBJECT
public:
    explicit Facilities(ScreenHost &host);
};

// The medical sections, in a table.
class MedicalSec : public InfoPage
{
    Q_OBJECT
public:
    explicit MedicalSec(ScreenHost &host);
};

// The surgical sections, in a table; the end of the chain.
class SergicalSection : public InfoPage
{
    Q_OBJECT
public:
    explicit SergicalSection(ScreenHost &host);
};

// Hints for the operator, each under a line of asterisks.
class Help : public Screen
{
    Q_OBJECT
public:
    explicit Help(ScreenHost &host);

protected:
    void load() override;

private Q_SLOTS:
    void onEndClicked();

private:
    QLabel *Label1;
    QLabel *Label2;
    QList<QLabel *> hints; // Label3, Label5, Label7, Label9
    QPushButton *Command1; // End
};

} // namespace wardlyn::shell
