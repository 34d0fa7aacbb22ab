import { buildDetailedReportCsv, detailedReportCsvName } from '../domain/detailedReportCsv';
import type { ReportFilter, ReportSummary } from '../domain/reportSummary';
import type { BusinessData } from '../domain/types';
import { exportTextFile } from './bridge';

// What a screen may ask of the desktop beyond the provider's actions: save a
// file it made, open a trusted link, pick or remove the logo. The device
// identity, the session, the cache and the cloud stay with the sync engine,
// so screens import this file and never the bridge itself.
export { exportBinaryFile, openExternalUrl, removeBrandingLogo, uploadBrandingLogo } from './bridge';

/**
 * Writes the detailed report of the records the filter selects and resolves
 * with the saved path, or null when the vendor cancels.
 */
export async function exportDetailedReport(
  data: BusinessData,
  filter: ReportFilter,
  summary: ReportSummary,
  now: Date = new Date(),
): Promise<string | null> {
  return exportTextFile(detailedReportCsvName(filter), buildDetailedReportCsv(data, filter, summary, now));
}
