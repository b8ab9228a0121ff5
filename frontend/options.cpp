/*
 * Reads the command line in two stages: the values are parsed and checked against their ranges
 * first, and the settings are changed only when all of them fit. What the settings hold on entry
 * becomes the defaults shown in the help text. The thread count on entry is also the ceiling for
 * --threads, so the caller must fill it in beforehand.
 */
#include "frontend/options.h"

#include <climits>
#include <iostream>
#include <string>

#include <boost/format.hpp>
#include <boost/program_options.hpp>

#include "search/search_settings.h"

namespace po = boost::program_options;

namespace {

// The network's kernels no longer split the board by this; the option is
// still checked and reported.
constexpr int default_row_tiles = 5;

po::options_description option_table(const SearchSettings& search) {
    po::options_description table("Allowed options", 80, 40);
    table.add_options()
        ("help,h", "Show commandline options.")
        ("gtp,g", "Enable GTP mode.")
        ("threads,t", po::value<int>()->default_value(search.threads), "Number of threads to use.")
        ("playouts,p", po::value<int>(), "Limit number of playouts.")
        ("lagbuffer,b", po::value<int>()->default_value(search.time.lag_buffer_cs),
         "Safety margin for time usage in centiseconds.")
        ("noponder", "Disable pondering.")
        ("nonets", "Disable use of neural networks.")
        ("rowtiles", po::value<int>()->default_value(default_row_tiles), "Split up the board in # tiles.");
    return table;
}

// With search.threads at 8 on entry, a request for 12 keeps 8 and says so, 4 is taken over, and 8
// changes and prints nothing.
void apply_threads(int threads, SearchSettings& search) {
    if (threads > search.threads) {
        std::cerr << "Clamping threads to maximum = " << search.threads << std::endl;
    } else if (threads != search.threads) {
        std::cerr << "Using " << threads << " thread(s)." << std::endl;
        search.threads = threads;
    }
}

void apply_lagbuffer(int lagbuffer, TimeSettings& time) {
    if (lagbuffer != time.lag_buffer_cs) {
        // Only the message is in seconds: 150 prints as 1.50s while the setting keeps 150
        // centiseconds.
        float seconds = lagbuffer * 0.01f;
        std::cerr << boost::format("Using per-move time margin of %.2fs.\n") % seconds;
        time.lag_buffer_cs = lagbuffer;
    }
}

void report_rowtiles(int rowtiles) {
    if (rowtiles != default_row_tiles) {
        std::cerr << "Splitting the board in " << rowtiles << " tiles." << std::endl;
    }
}

struct OptionRange {
    const char* name;
    int low;
    int high;
};

// Each name must be an option that option_table declares with an int value, since range_error
// reads it as one. INT_MAX as the high end means no upper limit.
const OptionRange option_ranges[] = {
    {"threads", 1, INT_MAX},
    {"playouts", 0, INT_MAX},
    {"lagbuffer", 0, INT_MAX},
    {"rowtiles", 1, 19},
};

// The message for the first value outside its range; empty when all fit.
std::string range_error(const po::variables_map& vm) {
    for (const OptionRange& range : option_ranges) {
        // Playouts has no default, so it is missing from the map unless given; the other three are
        // present and their defaults are checked as well.
        if (!vm.count(range.name)) continue;
        int value = vm[range.name].as<int>();
        if (value >= range.low && value <= range.high) continue;
        std::string allowed = range.high == INT_MAX
                                  ? "at least " + std::to_string(range.low)
                                  : "from " + std::to_string(range.low) + " to " + std::to_string(range.high);
        return "the argument ('" + std::to_string(value) + "') for option '--" + range.name +
               "' is invalid: it must be " + allowed;
    }
    return "";
}

}  // namespace

int apply_command_line(int argc, char** argv, SearchSettings& search, bool& gtp_mode) {
    po::options_description table = option_table(search);
    po::variables_map vm;
    std::string error;
    try {
        po::parsed_options parsed = po::parse_command_line(argc, argv, table);
        for (const po::option& option : parsed.options) {
            // The parser leaves words that are no option for the caller.
            if (option.position_key >= 0) {
                throw po::error("unexpected argument '" + option.value.front() + "'");
            }
        }
        po::store(parsed, vm);
        po::notify(vm);
        error = range_error(vm);
    } catch (const po::error& e) {
        error = e.what();
    }
    // Neither search nor gtp_mode has been touched yet. Errors also come before help, so --help
    // together with --threads 0 reports the range and returns 1.
    if (!error.empty()) {
        std::cerr << "ERROR: " << error << "\n\n";
        return 1;
    }

    if (vm.count("help")) {
        std::cout << table << std::endl;
        return 0;
    }

    gtp_mode = vm.count("gtp") > 0;
    // Needs no count check because the option has a default, unlike playouts below.
    apply_threads(vm["threads"].as<int>(), search);
    if (vm.count("noponder")) search.ponder = false;
    if (vm.count("playouts")) search.playouts = vm["playouts"].as<int>();
    if (vm.count("nonets")) search.use_network = false;
    apply_lagbuffer(vm["lagbuffer"].as<int>(), search.time);
    report_rowtiles(vm["rowtiles"].as<int>());
    return -1;
}
