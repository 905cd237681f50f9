// Runs a child process while the windows keep drawing: the program runs on a worker thread while the GUI thread
// runs a modal event loop that blocks keyboard and mouse input to every window but handles paint, timer and chore
// events, as a modal wait does.
#pragma once

#include "ChildProcess.h"

#include <fx.h>

// Starts the program (yol_process::RunChild, output not read) and returns once it has ended and been reaped,
// with RunChild's result. GUI thread only. Where no thread or pipe can be made, it waits without drawing.
yol_process::SChildResult RunChildWhileDrawing(FXApp *pApp, const yol_process::SChildRequest &request);
