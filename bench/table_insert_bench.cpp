// Appending 250,000 measured-value rows in one transaction: through the table layer, and with a
// bare prepared SQLite insert into the same schema (same file settings, same unique index).
#include "data/Database.h"
#include "data/Table.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int Rows = 250000;
constexpr int Channels = 16;
// The day count is widened to qint64 before the multiplication, because the product in
// milliseconds is far beyond the range of int.
constexpr qint64 StartMs = qint64(45000) * 86400000;   // 15 March 2023
constexpr qint64 PeriodMs = 60000;

// Both benchmarks build their table from this one definition. INDEX is auto-incremented, so only
// the 19 columns after it take values. The DateTime index over DATUM and CAS is made the default,
// so every posted row also updates it.
TableDef measuredLayout()
{
    TableDef def;
    def.addField("INDEX", FieldType::AutoInc);
    def.addField("DATUM", FieldType::DateTime);
    def.addField("CAS", FieldType::DateTime);
    def.addField("VYPADEK", FieldType::Boolean);
    for (int c = 1; c <= Channels; ++c)
        def.addField(QStringLiteral("CHANN%1").arg(c), FieldType::Double);
    def.addIndex("DateTime", {"DATUM", "CAS"});
    def.defaultIndex = "DateTime";
    return def;
}

// The values repeat every 1000 rows. For example, row 1234 on channel 3 gives 234 * 0.1 + 3 =
// 26.4.
double sample(int row, int channel) { return (row % 1000) * 0.1 + channel; }

void BM_TableLayerAppend(benchmark::State &state)
{
    QTemporaryDir dir;
    Database db;
    db.open(dir.path());
    const TableDef def = measuredLayout();
    for (auto _ : state) {
        // Creating the table, opening it and looking up its fields run with timing paused, so only
        // the appends, the posts and the commit are measured.
        state.PauseTiming();
        db.createTable("DATA", def);
        auto t = std::make_unique<Table>(db, "DATA");
        t->open();
        Field datum = t->fieldByName("DATUM"), cas = t->fieldByName("CAS"), vypadek = t->fieldByName("VYPADEK");
        // The field handles are looked up once per iteration, so the row loop does no lookups by
        // name.
        Field chann[Channels];
        for (int c = 0; c < Channels; ++c)
            chann[c] = t->fieldByName(QStringLiteral("CHANN%1").arg(c + 1));
        state.ResumeTiming();

        db.startTransaction();
        for (int i = 0; i < Rows; ++i) {
            // The product i * PeriodMs is computed as qint64 because PeriodMs is qint64. Dividing
            // by the milliseconds of a day gives a TDateTime in days; row 1 lies one minute after
            // row 0.
            const TDateTime when = double(StartMs + i * PeriodMs) / 86400000.0;
            t->append();
            datum.setDateTime(when);
            cas.setDateTime(when);
            vypadek.setBoolean(false);
            for (int c = 0; c < Channels; ++c)
                chann[c].setFloat(sample(i, c));
            t->post();
        }
        db.commit();

        state.PauseTiming();
        // The row count is checked outside the timed part. A count other than Rows marks the run
        // as failed.
        if (t->recordCount() != Rows)
            state.SkipWithError("rows missing");
        t.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}

void BM_BareSqliteInsert(benchmark::State &state)
{
    QTemporaryDir dir;
    Database db;
    db.open(dir.path());
    const TableDef def = measuredLayout();
    QStringList cols, marks;
    // The loop starts at 1 so the auto-incremented INDEX column is skipped. Each remaining column
    // name is put in double quotes and gets one "?" placeholder.
    for (int i = 1; i < def.fields.size(); ++i) {
        cols << QLatin1Char('"') + def.fields[i].name + QLatin1Char('"');
        marks << QStringLiteral("?");
    }
    // The result is INSERT INTO "DATA" ("DATUM", "CAS", "VYPADEK", "CHANN1", …) VALUES (?, ?, ?,
    // ?, …), with 19 columns and 19 placeholders.
    const QByteArray sql = QStringLiteral("INSERT INTO \"DATA\" (%1) VALUES (%2)")
                               .arg(cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))).toUtf8();
    for (auto _ : state) {
        state.PauseTiming();
        db.createTable("DATA", def);
        sqlite3 *h = db.handle();
        sqlite3_stmt *st = nullptr;
        // The statement is prepared with timing paused. When preparing fails, the iteration loop
        // is left after the error is reported.
        if (sqlite3_prepare_v2(h, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
            state.SkipWithError("prepare failed");
            break;
        }
        state.ResumeTiming();

        // BEGIN IMMEDIATE takes the write lock at the start of the transaction, so all 250,000
        // inserts run inside one transaction.
        sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (int i = 0; i < Rows; ++i) {
            const qint64 ms = StartMs + i * PeriodMs;
            // SQLite parameters are numbered from 1. DATUM and CAS take 1 and 2, VYPADEK takes 3,
            // and channel c takes 4 + c.
            sqlite3_bind_int64(st, 1, ms);
            sqlite3_bind_int64(st, 2, ms);
            sqlite3_bind_int(st, 3, 0);
            for (int c = 0; c < Channels; ++c)
                sqlite3_bind_double(st, 4 + c, sample(i, c));
            if (sqlite3_step(st) != SQLITE_DONE)
                state.SkipWithError("insert failed");
            // Resetting the statement lets the same prepared statement run again with the next
            // row's values.
            sqlite3_reset(st);
        }
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);

        state.PauseTiming();
        // The statement is finalized with timing paused, so each iteration prepares and frees its
        // own statement without counting that work.
        sqlite3_finalize(st);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}

} // namespace

BENCHMARK(BM_TableLayerAppend)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BareSqliteInsert)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
