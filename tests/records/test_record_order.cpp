// The in-memory order of a record set, against a plain list that does the
// same work the slow way.
#include "app/records/store/RecordOrder.h"

#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>

using namespace vialdex;

// Checks RecordOrder by making the same changes to it and to a plain vector of row ids, then
// comparing the two. verifySame() walks the positions and asks for the slot, the row and both ways
// back, so the mappings between position, slot and row id must agree. Fixed cases cover removal
// and far-apart row ids, and a seeded random run mixes removals and additions.
class TestRecordOrder : public QObject {
    Q_OBJECT

    // Every live record of the order, position by position, as the plain
    // list has them.
    static void verifySame(const RecordOrder &order, const std::vector<qint64> &model)
    {
        // The sizes are compared first because a mismatch returns here, before the loop could ask
        // for a position that the order doesn't have.
        QCOMPARE(order.count(), model.size());
        for (std::size_t pos = 0; pos < model.size(); ++pos) {
            const std::size_t slot = order.slotAt(pos);
            QCOMPARE(order.row(slot), model[pos]);
            QCOMPARE(order.position(slot), pos);
            QCOMPARE(order.slotOf(model[pos]), std::optional<std::size_t>(slot));
        }
    }

private slots:
    void deletedRecordsLeaveNoGapInThePositions()
    {
        RecordOrder order;
        order.assign({30, 10, 20, 40});
        order.remove(order.slotAt(1)); // 10
        verifySame(order, {30, 20, 40});
        QVERIFY(!order.slotOf(10));
        // The dead slot stands before the record that followed it.
        QCOMPARE(order.position(1), std::size_t(1));
        order.append(10); // a row id may come back
        verifySame(order, {30, 20, 40, 10});
        order.remove(order.slotAt(0));
        // With 30 gone the list is 20, 40, 10, so position 2 now means the row 10 appended above.
        order.remove(order.slotAt(2));
        verifySame(order, {20, 40});
    }

    void manyChangesAgreeWithAPlainList()
    {
        // A fixed seed repeats the same changes in each run, so a failure can be reproduced.
        QRandomGenerator random(1234);
        for (int round = 0; round < 20; ++round) {
            std::vector<qint64> model;
            for (qint64 row = 1; row <= random.bounded(1, 60); ++row)
                model.push_back(row * 3);
            std::shuffle(model.begin(), model.end(), random);
            RecordOrder order;
            order.assign(model);
            // New ids start above the largest one in the model, 59 * 3 = 177, so no row id occurs
            // twice.
            qint64 nextRow = 1000;
            for (int step = 0; step < 80; ++step) {
                if (!model.empty() && random.bounded(2) == 0) {
                    const auto pos = static_cast<std::size_t>(random.bounded(static_cast<int>(model.size())));
                    order.remove(order.slotAt(pos));
                    model.erase(model.begin() + static_cast<std::ptrdiff_t>(pos));
                } else {
                    order.append(nextRow);
                    model.push_back(nextRow++);
                }
                verifySame(order, model);
            }
        }
    }

    void scatteredRowIdsAreFoundToo()
    {
        RecordOrder order;
        order.assign({5, 9'000'000'000'000LL, -7});
        QCOMPARE(order.slotOf(9'000'000'000'000LL), std::optional<std::size_t>(1));
        QCOMPARE(order.slotOf(-7), std::optional<std::size_t>(2));
        order.append(42);
        verifySame(order, {5, 9'000'000'000'000LL, -7, 42});
    }
};

QTEST_GUILESS_MAIN(TestRecordOrder)
#include "test_record_order.moc"
