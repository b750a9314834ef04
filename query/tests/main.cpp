// The window tests need one QApplication for the whole run.
#include "app/tests/AppTestSupport.h"

int main(int argc, char **argv) { return vpt::test::RunWindowTests(argc, argv); }
