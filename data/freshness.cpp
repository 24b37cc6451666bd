#include "data/freshness.h"

#include "data/database.h"

#include <QObject>

namespace wardlyn::data {

Freshness::Freshness(const Database &database, QObject *owner) : m_db(database), m_owner(owner) {}

void Freshness::invalidate()
{
    ++m_generation;
}

void Freshness::renew()
{
    invalidate();
    m_sourceGeneration = m_generation;
    m_sourceVersion = tableVersion();
}

bool Freshness::sourceCurrent() const
{
    if (!m_watching) {
        // Each of this program's writes adds one to the change count and
        // names its table; one to another table cannot have changed the
        // source. Until now they went uncounted.
        m_watching = true;
        QObject::connect(&m_db, &Database::tableChanged, m_owner, [this](const QString &table) {
            if (table != m_table)
                ++m_otherWrites;
        });
        return false;
    }
    return m_sourceGeneration == m_generation && m_sourceVersion == tableVersion();
}

quint64 Freshness::tableVersion() const
{
    return m_db.dataVersion() - m_otherWrites;
}

} // namespace wardlyn::data
