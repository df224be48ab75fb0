#pragma once

// Registers the twelve controller factories in their fixed order.
void registerControllers();
