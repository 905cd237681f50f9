// The background compile worker that a document tab owns: started for every compile of the tab's text, it hands
// its result to the tab (SCompile) and posts the tab's compile-ready chore.
#pragma once

#include <functional>
#include <memory>

class CShaderTabPage;

class CBackgroundCompiler
{
public:
    virtual ~CBackgroundCompiler() = default;
    // GUI thread, after the previous run has ended: copies what the compile needs from the tab and starts it.
    // False, starting nothing, for a type without a compiler or when the worker cannot start.
    virtual bool Compile(CShaderTabPage *pTab) = 0;
    // GUI thread: stops a running compile and waits for it to end; a cancelled compile hands over nothing.
    virtual void Cancel() = 0;
};

// Makes the worker of each new document tab (CShaderTabPage::SetCompilerFactory).
using BackgroundCompilerFactory = std::function<std::unique_ptr<CBackgroundCompiler>()>;
