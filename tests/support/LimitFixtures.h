#pragma once

#include <QString>
#include <QTemporaryDir>

namespace vialdex::test {

// The two databases of the record-limit tests, built once per test program:
// a million records holding only a name ("R1" to "R1000000"), and the same
// with one record more ("ONE TOO MANY"). Tests open copies of them.
class LimitFixtures {
public:
    LimitFixtures();

    QString million() const { return m_dir.filePath(QStringLiteral("million.mdb")); }
    QString millionAndOne() const { return m_dir.filePath(QStringLiteral("million-and-one.mdb")); }

private:
    QTemporaryDir m_dir;
};

} // namespace vialdex::test
