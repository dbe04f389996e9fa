#pragma once

// PastaDoPrograma, the folder of the running executable (not the current
// directory), is part of the platform seam.
#include "Sistema.h"
