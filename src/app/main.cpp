// The tessel executable: everything is reached through the command line.
int RunCli(int argc, char** argv);

int main(int argc, char** argv) {
    return RunCli(argc, argv);
}
