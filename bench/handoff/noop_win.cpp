// The reference program of the Windows hand-off benchmark: starts and ends.
int main()
{
    return 0;
}
