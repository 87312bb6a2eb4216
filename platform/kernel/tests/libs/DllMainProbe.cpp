// A program that comes with QwModTestC.dll: it says whether the library's entry point ran.
#include <cstdio>

extern "C" int QwAttached();

int main() {
    std::printf("attached=%d\n", QwAttached());
    return 0;
}
