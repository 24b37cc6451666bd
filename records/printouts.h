#pragma once

#include "toolkit/printout.h"

namespace wardlyn::records {

using shell::Printout;
using shell::PrintoutField;
using shell::PrintoutLayout;

// The admission printout.
class Form1oo : public Printout
{
    Q_OBJECT
public:
    Form1oo();
};

// The discharge printout.
class Form2oo : public Printout
{
    Q_OBJECT
public:
    Form2oo();
};

// The test bill printout.
class Form3oo : public Printout
{
    Q_OBJECT
public:
    Form3oo();
};

// The treatment bill printout.
class Form4oo : public Printout
{
    Q_OBJECT
public:
    Form4oo();
};

// The discharge bill printout.
class Form5oo : public Printout
{
    Q_OBJECT
public:
    Form5oo();
};

} // namespace wardlyn::records
