#pragma once
// The schema and the seed data, compiled in from schema.sql and seed.sql.
namespace vpt::sandbox {

const char *SchemaSql();
const char *SeedSql();

} // namespace vpt::sandbox
