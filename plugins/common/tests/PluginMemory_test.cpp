// The message of an export that runs out of memory counts what the export holds: its frames only when it
// exports animation, and the nodes it holds, the one being read among them.
#include <gtest/gtest.h>

#include "YOLExportContent.h"
#include "YOLPluginMemory.h"

TEST(PluginMemory, the_out_of_memory_message_counts_what_the_export_holds)
{
    SContent sAnimated;
    sAnimated.nFirstFrame = 1;
    sAnimated.nLastFrame = 24;
    const SContent sStill; // frames 0 to 0
    const struct
    {
        const char *pszCase;
        const SContent *pContent;
        bool bControllers;
        size_t nNodes;
        const char *pszMessage;
    } aCases[] = {
        {"one still node", &sStill, false, 1, "Error: Not enough memory for the export of 1 node; nothing is written."},
        {"an animated scene not exported as one", &sAnimated, false, 3,
         "Error: Not enough memory for the export of 3 nodes; nothing is written."},
        {"animation", &sAnimated, true, 3, "Error: Not enough memory for 24 frames of 3 nodes; nothing is written."},
        {"one still frame", &sStill, true, 1, "Error: Not enough memory for 1 frame of 1 node; nothing is written."},
        {"no content yet", nullptr, true, 0, "Error: Not enough memory for the export; nothing is written."},
        {"content without a node", &sStill, false, 0, "Error: Not enough memory for the export; nothing is written."},
    };
    for (const auto &c : aCases)
    {
        COptions o;
        o.exportControllers = c.bControllers;
        EXPECT_EQ(YOLPluginOutOfMemoryMessage(c.pContent, o, c.nNodes), c.pszMessage) << c.pszCase;
    }
}
