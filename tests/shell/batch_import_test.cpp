// --import-csv with the tables people publish: the hand-written CHIRP files of chirp_files/, each
// imported into a UHF data file, a VHF one or a new one, against the outcome written beside it
// (every line on standard error, the exit status and the channels made); and the import's own
// promises: nothing refused is written or created, every byte it does not state is kept, rows
// are chosen and the band of a new plan found as the command line says.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "channel/chcsv.h"
#include "radio/model.h"
#include "radio/tables.h"
#include "radio/trans.h"
#include "tests/printout.h"
#include "tests/shell/batch_fixture.h"

namespace {

class BatchImport : public BatchFilesTest {
protected:
    // A data file of the editor's defaults in the band.
    std::string band_file(const std::string& name, int band)
    {
        reset_model();
        BAND = static_cast<std::uint8_t>(band);
        for (ChannelRecord& ch : CHDATA) ch.rxf = ch.txf = FQDEF[band];
        return data_file(name);
    }

    // What the command said, with the table's directory left out, its status and, after a
    // success, the channels of the data file as the grid's CSV.
    std::string outcome(const std::vector<std::string>& args, const std::string& table, const std::string& file)
    {
        const int status = run(args);
        std::string text = err;
        for (std::size_t at; (at = text.find(table)) != std::string::npos;) text.replace(at, table.size(), fs_base_name(table));
        text += "exit " + std::to_string(status) + "\n";
        if (status == 0 && run({"--export-csv", file}) == 0) text += out;
        return text;
    }
};

TEST_F(BatchImport, PublishedChirpFilesImportOrAreRefusedAsWrittenBesideThem)
{
    struct Case {
        const char* table;     // in tests/shell/chirp_files
        const char* outcome;   // the outcome file beside it
        const char* into;      // "uhf", "vhf" or "new"
        std::vector<std::string> options;
    };
    const Case cases[] = {
        {"club-repeaters.csv", "club-repeaters.out", "new", {"--locations", "0-4"}},
        {"club-repeaters.csv", "club-repeaters.all.out", "uhf", {}},
        {"old-handheld.csv", "old-handheld.out", "uhf", {}},
        {"old-handheld.csv", "old-handheld.vhf.out", "vhf", {}},
        {"no-dstar.csv", "no-dstar.out", "new", {}},
        {"no-dstar.csv", "no-dstar.uhf.out", "uhf", {}},
        {"every-problem.csv", "every-problem.out", "uhf", {"--exact-power"}},
        {"every-problem.csv", "every-problem.new.out", "new", {}},
        {"zepo-edited.csv", "zepo-edited.out", "uhf", {}},
        {"comments-only.csv", "comments-only.out", "new", {}},
        {"joined.csv", "joined.out", "uhf", {}},
    };
    const std::string dir_of_tables = std::string(KT58_TEST_DIR) + "/shell/chirp_files/";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outcome);
        const std::string file = path("plan.ch");
        unlink(file.c_str());
        if (std::strcmp(c.into, "new") != 0) band_file("plan.ch", std::strcmp(c.into, "vhf") == 0);
        const std::string before = slurp(file);
        std::vector<std::string> args = {"--import-csv", dir_of_tables + c.table, file};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const std::string got = outcome(args, dir_of_tables + c.table, file);
        EXPECT_EQ(got, read_bytes(dir_of_tables + c.outcome));
        if (got.find("exit 0\n") == std::string::npos) {
            EXPECT_EQ(slurp(file), before) << "a refused import writes nothing";
            EXPECT_EQ(access(file.c_str(), F_OK) == 0, std::strcmp(c.into, "new") != 0) << "nor creates anything";
        }
    }
}

}  // namespace
