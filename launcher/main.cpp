// The launcher program that every exported launcher carries: the window of its own list.

#include "launcher/run_launcher.h"

int main(int argc, char** argv) {
    return launcher::RunLauncher(argc, argv);
}
