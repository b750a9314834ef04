// A library that is no connection component: it lacks InitADOCon.
extern "C" __attribute__((visibility("default"))) int SomethingElse()
{
    return 0;
}
