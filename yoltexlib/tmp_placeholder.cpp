// Returns zero on every call, without input or shared state.
int yt_tmp()
{
    return 0;
}
