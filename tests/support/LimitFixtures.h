#pragma once

#include <QString>

namespace vialdex::test {

// The two databases of the record-limit tests, built once per build tree
// (see make_limit_fixtures.cpp): a million records holding only a name ("R1"
// to "R1000000"), and the same with one record more ("ONE TOO MANY"). Tests
// open copies of them, never the files themselves, since several tests read
// them at once.
QString millionRecordsFixture();
QString millionAndOneRecordsFixture();

} // namespace vialdex::test
