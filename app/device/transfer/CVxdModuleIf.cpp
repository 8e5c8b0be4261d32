/*
 * Defines the one hook table that the framing layer calls through.
 */
#include "app/device/transfer/CVxdModuleIf.h"

CVxdModuleIf G_vxdModuleIf;
