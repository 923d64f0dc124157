#include <cstdio>

int main()
{
    std::fputs("usage: dolvane-cli [--folder DIR] COMMAND ...\n", stderr);
    return 2;
}
