#pragma once

// Registers the economy's components and its data files' checks for `stealth validate`. Idempotent.
void registerEconomy();
