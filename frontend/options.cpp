#include "frontend/options.h"

#include <algorithm>
#include <iostream>

#include <boost/format.hpp>
#include <boost/program_options.hpp>

#include "frontend/config.h"

namespace po = boost::program_options;

namespace {

po::options_description option_table() {
    po::options_description table("Allowed options", 80, 40);
    table.add_options()
        ("help,h", "Show commandline options.")
        ("gtp,g", "Enable GTP mode.")
        ("threads,t", po::value<int>()->default_value(opt_threads), "Number of threads to use.")
        ("playouts,p", po::value<int>(), "Limit number of playouts.")
        ("lagbuffer,b", po::value<int>()->default_value(opt_lagbuffer),
         "Safety margin for time usage in centiseconds.")
        ("noponder", "Disable pondering.")
        ("nonets", "Disable use of neural networks.")
        ("rowtiles", po::value<int>()->default_value(opt_rowtiles), "Split up the board in # tiles.");
    return table;
}

void apply_threads(int threads) {
    if (threads > opt_threads) {
        std::cerr << "Clamping threads to maximum = " << opt_threads << std::endl;
    } else if (threads != opt_threads) {
        std::cerr << "Using " << threads << " thread(s)." << std::endl;
        opt_threads = threads;
    }
}

void apply_lagbuffer(int lagbuffer) {
    if (lagbuffer != opt_lagbuffer) {
        float seconds = lagbuffer * 0.01f;
        std::cerr << boost::format("Using per-move time margin of %.2fs.\n") % seconds;
        opt_lagbuffer = lagbuffer;
    }
}

void apply_rowtiles(int rowtiles) {
    int tiles = std::max(std::min(rowtiles, 19), 1);
    if (tiles != opt_rowtiles) {
        std::cerr << "Splitting the board in " << tiles << " tiles." << std::endl;
        opt_rowtiles = tiles;
    }
}

}  // namespace

bool apply_command_line(int argc, char** argv, bool& gtp_mode) {
    po::options_description table = option_table();
    po::variables_map vm;
    try {
        po::store(po::parse_command_line(argc, argv, table), vm);
        po::notify(vm);
    } catch (const po::error& e) {
        std::cerr << "ERROR: " << e.what() << "\n\n";
        return false;
    }

    if (vm.count("help")) {
        std::cout << table << std::endl;
        return false;
    }

    gtp_mode = vm.count("gtp") > 0;
    apply_threads(vm["threads"].as<int>());
    if (vm.count("noponder")) opt_ponder = false;
    if (vm.count("playouts")) opt_playouts = vm["playouts"].as<int>();
    if (vm.count("nonets")) opt_use_nets = false;
    apply_lagbuffer(vm["lagbuffer"].as<int>());
    apply_rowtiles(vm["rowtiles"].as<int>());
    return true;
}
