#include <CLI/CLI.hpp>

int RunCli(int argc, char** argv) {
    CLI::App app{"Tessel"};
    app.set_version_flag("--version", std::string("tessel ") + TESSEL_VERSION);
    CLI11_PARSE(app, argc, argv);
    return 0;
}
